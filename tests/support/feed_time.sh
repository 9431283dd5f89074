# feed_time.sh - sourced by the shell tests that compare the feed's answers
# byte for byte. The feed says when it was made ("generated", to the
# second), so two runs of it, however alike, may differ there and nowhere
# else: `without_feed_time FILE...` puts a fixed word in its place.
without_feed_time() { # file...
  sed -i -E 's/^"generated":"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z",$/"generated":"(when made)",/' "$@"
}
