/*
 * bbs-widget.js - the BBS's live state, read from bbs-status's JSON feed, in
 * any web page. Every element with a data-bbs-feed attribute becomes a live
 * view of the board:
 *
 *   <div data-bbs-feed="https://bbs.example.org/cgi-bin/bbs/bbs-status"></div>
 *   <script src="https://bbs.example.org/bbs-widget.js" defer></script>
 *
 *   data-bbs-feed             the feed's URL, absolute or relative to the page
 *   data-bbs-show             the lists to show, in that order, separated by
 *                             spaces: callers, nodes, oneliners (all three if absent)
 *   data-bbs-refresh-seconds  seconds between two fetches, 1 or more (10 if absent)
 *   data-bbs-heading-level    the level of the board name's heading, 1 to 6 (2)
 *   data-bbs-title            when present, the page's title follows the board
 *   data-bbs-stale-hours      a node in use unchanged for longer is marked as
 *                             possibly stale (6 if absent)
 *   data-bbs-colours          when present, oneliners in the BBS's own colours
 *
 * Plain JavaScript carrying its own styles; nothing is loaded from anywhere
 * else. Every text from the feed goes into the page with textContent, never
 * as markup. A failed fetch keeps the last good tables, marked as stale.
 */
(function () {
  "use strict";

  const LISTS = ["callers", "nodes", "oneliners"];
  const DEFAULT_SECONDS = 10;
  // After failures the wait doubles, up to this many intervals.
  const MOST_INTERVALS_BETWEEN_TRIES = 4;
  // A fetch gives up after four fifths of the interval, or after this.
  const LONGEST_WAIT_FOR_ANSWER_MS = 15000;
  // A longer error text from the feed is cut: it is shown, not trusted.
  const LONGEST_FEED_ERROR = 300;
  const DEFAULT_STALE_HOURS = 6;
  // The BBS's clock, with the offset of its zone in newer feeds.
  const LOGGED_ON = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}([+-]\d{2}:\d{2})?$/;
  const UTC_TIME = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z$/;
  // The BBS's sixteen colours; the text of a run without one is grey (7)
  // and a run without a background stands on the black panel.
  const PALETTE = ["#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"];
  const DEFAULT_FOREGROUND = 7;
  const DEFAULT_BACKGROUND = 0;
  const LEAST_CONTRAST = 4.5;

  const STYLE = `
.bbs-widget { --bbs-fg: #1b1b1b; --bbs-bg: #ffffff; --bbs-muted: #595959; --bbs-accent: #1a5f78;
  --bbs-error: #a3001b; --bbs-alert-bg: #fdecee; --bbs-line: #c4c4c4; --bbs-head-bg: #eaeff2;
  color: var(--bbs-fg); background: var(--bbs-bg); font-family: system-ui, sans-serif; line-height: 1.4;
  container-type: inline-size; overflow-wrap: break-word; word-break: normal; hyphens: manual;
  box-sizing: border-box; max-width: 100%; padding: 0.75rem; text-align: left; }
@media (prefers-color-scheme: dark) {
  .bbs-widget { --bbs-fg: #e6e6e6; --bbs-bg: #15181a; --bbs-muted: #b4b4b4; --bbs-accent: #8fd3ea;
    --bbs-error: #ff9e94; --bbs-alert-bg: #3b1c1c; --bbs-line: #4a4a4a; --bbs-head-bg: #232a2e; }
}
.bbs-widget *, .bbs-widget *::before { box-sizing: border-box; }
.bbs-widget .bbs-head { display: flex; flex-wrap: wrap; align-items: baseline; justify-content: space-between;
  gap: 0.25rem 1rem; }
.bbs-widget .bbs-board { margin: 0; min-width: 0; color: var(--bbs-accent); font-size: 1.6rem; line-height: 1.2; }
.bbs-widget .bbs-updated { margin: 0; color: var(--bbs-muted); font-size: 0.9rem; }
.bbs-widget .bbs-state { margin: 0.5rem 0; color: var(--bbs-muted); font-size: 0.9rem; }
.bbs-widget.bbs-stale .bbs-state { color: var(--bbs-error); background: var(--bbs-alert-bg);
  border: 2px solid var(--bbs-error); border-radius: 4px; padding: 0.5rem 0.75rem; font-weight: bold; }
.bbs-widget .bbs-scroll { overflow-x: auto; margin: 1rem 0; }
.bbs-widget.bbs-stale .bbs-scroll { border-left: 4px dashed var(--bbs-error); padding-left: 0.5rem; }
.bbs-widget table { border-collapse: collapse; width: 100%; }
.bbs-widget caption { text-align: left; font-weight: bold; font-size: 1.15rem; padding: 0.25rem 0; }
.bbs-widget th, .bbs-widget td { text-align: left; vertical-align: top; padding: 0.25rem 0.5rem;
  border-bottom: 1px solid var(--bbs-line); }
.bbs-widget thead th { background: var(--bbs-head-bg); }
.bbs-widget .bbs-number { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
.bbs-widget .bbs-date { font-variant-numeric: tabular-nums; white-space: nowrap; }
.bbs-widget .bbs-text, .bbs-widget .bbs-title { white-space: pre-wrap; }
.bbs-widget .bbs-note { color: var(--bbs-muted); font-style: italic; }
.bbs-widget .bbs-unavailable { color: var(--bbs-error); font-style: normal; }
.bbs-widget .bbs-possibly-stale { color: var(--bbs-error); font-weight: bold; }
.bbs-widget .bbs-colours { background: #000000; border-radius: 3px; padding: 0.1rem 0.3rem;
  font-family: ui-monospace, "Cascadia Mono", "DejaVu Sans Mono", monospace; }
@container (max-width: 40rem) {
  .bbs-widget thead { position: absolute; width: 1px; height: 1px; overflow: hidden; clip-path: inset(50%);
    white-space: nowrap; }
  .bbs-widget table, .bbs-widget caption, .bbs-widget tbody { display: block; }
  /* A card per record: its title, the short numbers side by side, the rest. */
  .bbs-widget tr { display: flex; flex-wrap: wrap; column-gap: 1.25rem; border-bottom: 1px solid var(--bbs-line);
    padding: 0.4rem 0; }
  .bbs-widget td { display: block; flex: 1 0 100%; min-width: 0; border: 0; padding: 0.1rem 0; text-align: left; }
  .bbs-widget td.bbs-date, .bbs-widget td.bbs-note { white-space: normal; }
  .bbs-widget td.bbs-text, .bbs-widget td.bbs-title { white-space: pre-wrap; }
  .bbs-widget td.bbs-number { flex: 0 0 auto; }
  .bbs-widget td.bbs-text, .bbs-widget td.bbs-date { order: 1; }
  .bbs-widget td.bbs-title { order: -1; font-weight: bold; }
  .bbs-widget td[data-label]::before { content: attr(data-label) ": "; color: var(--bbs-muted); }
}
`;

  // What went wrong with one fetch, in words for the visitor.
  class FeedProblem extends Error {}

  // --- The feed's format: every record and every field the view uses ------

  function isObject(value) {
    return value !== null && typeof value === "object" && !Array.isArray(value);
  }

  function isColourRuns(value) {
    const inRange = (number, most) => number === undefined || (Number.isInteger(number) && number >= 0 && number <= most);
    return Array.isArray(value) && value.every((run) => isObject(run) && typeof run.text === "string"
      && inRange(run.fg, 15) && inRange(run.bg, 7));
  }

  // A type ending in "?" may be absent: older feeds lack what newer ones
  // add, and the privacy settings leave keys out.
  const FIELD_TYPES = {
    string: (value) => typeof value === "string",
    integer: (value) => Number.isSafeInteger(value),
    boolean: (value) => typeof value === "boolean",
    loggedOn: (value) => value === null || (typeof value === "string" && LOGGED_ON.test(value)),
    utcTime: (value) => value === null || (typeof value === "string" && UTC_TIME.test(value)),
    colourRuns: isColourRuns,
  };
  const TYPE_WORDS = { string: "a string", integer: "a whole number", boolean: "true or false",
    loggedOn: "a date and time or null", utcTime: "a time in UTC or null", colourRuns: "a list of coloured runs" };

  function hasType(value, type) {
    if (type.endsWith("?")) return value === undefined || FIELD_TYPES[type.slice(0, -1)](value);
    return FIELD_TYPES[type](value);
  }

  function notTheFormat(where, what) {
    return new FeedProblem(`the feed's answer is not the BBS's status (${where} ${what})`);
  }

  function checkRecords(answer, list, fieldsOf) {
    const records = answer[list];
    if (!Array.isArray(records)) throw notTheFormat(`"${list}"`, "is not a list");
    records.forEach((record, index) => {
      const where = `${list}[${index}]`;
      if (!isObject(record)) throw notTheFormat(where, "is not a record");
      for (const [field, type] of Object.entries(fieldsOf(record))) {
        if (!hasType(record[field], type)) {
          throw notTheFormat(`${where}.${field}`, `is not ${TYPE_WORDS[type.replace("?", "")]}`);
        }
      }
    });
    return records;
  }

  // The document as the view needs it, or a FeedProblem: nothing of a bad
  // answer is shown.
  function checkFeed(answer) {
    if (!isObject(answer)) throw notTheFormat("the answer", "is not an object");
    if (typeof answer.board !== "string") throw notTheFormat('"board"', "is not a string");
    if (!hasType(answer.generated, "utcTime?")) throw notTheFormat('"generated"', "is not a time in UTC");
    const callers = checkRecords(answer, "callers", () => ({ callNumber: "integer", userName: "string",
      location: "string?", baud: "string", node: "integer", loggedOn: "loggedOn" }));
    // A node in use by a hidden name has no handle, location or activity;
    // one with a handle has its activity.
    const nodes = checkRecords(answer, "nodes", (node) => (node.inUse === true && node.handle !== undefined
      ? { node: "integer", inUse: "boolean", since: "utcTime?", handle: "string", location: "string?",
        activity: "string" }
      : { node: "integer", inUse: "boolean", since: "utcTime?" }));
    const oneliners = checkRecords(answer, "oneliners", () => ({ handle: "string", words: "string",
      wordsColours: "colourRuns?" }));
    // Older feeds have no "unavailable": every list could be read.
    const unavailable = answer.unavailable === undefined ? [] : answer.unavailable;
    if (!Array.isArray(unavailable) || !unavailable.every((name) => name === "callers" || name === "oneliners")) {
      throw notTheFormat('"unavailable"', 'is not a list of "callers" and "oneliners"');
    }
    const generated = answer.generated ? new Date(answer.generated) : null;
    return { board: answer.board, generated, callers, nodes, oneliners, unavailable };
  }

  // --- One fetch, bounded by a timeout --------------------------------------

  async function fetchFeed(url, timeoutMs) {
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), timeoutMs);
    let response;
    let body;
    try {
      // Only the server's own short cache may age the data, never the browser's.
      response = await fetch(url, { cache: "no-store", signal: abort.signal, headers: { Accept: "application/json" } });
      body = await response.text();
    } catch {
      if (abort.signal.aborted) throw new FeedProblem(`the feed did not answer within ${seconds(timeoutMs)} s`);
      throw new FeedProblem("the feed could not be reached (no connection, or the connection was dropped)");
    } finally {
      clearTimeout(timer);
    }
    let answer;
    let parsed = true;
    try {
      answer = JSON.parse(body);
    } catch {
      parsed = false;
    }
    if (!response.ok) {
      const said = parsed && isObject(answer) && typeof answer.error === "string"
        ? ": " + answer.error.slice(0, LONGEST_FEED_ERROR) : "";
      const status = (response.status + " " + response.statusText).trim();
      throw new FeedProblem(`the feed answered ${status}${said}`);
    }
    if (!parsed) {
      const type = response.headers.get("Content-Type") || "no content type";
      throw new FeedProblem(`the feed's answer is not JSON (${type.slice(0, 80)})`);
    }
    return checkFeed(answer);
  }

  // --- Building the view: elements and text, never markup -------------------

  function element(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function seconds(ms) {
    return Math.round(ms / 100) / 10;
  }

  function clock(date) {
    return date.toLocaleTimeString([], { hour: "2-digit", minute: "2-digit", second: "2-digit" });
  }

  function twoDigits(number) {
    return String(number).padStart(2, "0");
  }

  // A logged-on time: with the zone's offset, in the visitor's own zone and
  // said so; without one (an older feed), the BBS's clock as it stands.
  function loggedOnText(loggedOn) {
    if (loggedOn === null) return "unknown";
    if (loggedOn.length === 19) return loggedOn.replace("T", " ") + " (BBS clock)";
    const d = new Date(loggedOn);
    return `${d.getFullYear()}-${twoDigits(d.getMonth() + 1)}-${twoDigits(d.getDate())} `
      + `${twoDigits(d.getHours())}:${twoDigits(d.getMinutes())}:${twoDigits(d.getSeconds())} (your time)`;
  }

  // How long a node has been in use: "for 12 min", "for 2 h 5 min".
  function duration(ms) {
    const minutes = Math.max(0, Math.floor(ms / 60000));
    return minutes < 60 ? `for ${minutes} min` : `for ${Math.floor(minutes / 60)} h ${minutes % 60} min`;
  }

  // --- The BBS's colours, each text at 4.5:1 against its background --------

  function rgb(hex) {
    return [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16));
  }

  function luminance(colour) {
    const [r, g, b] = colour.map((value) => {
      const s = value / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  }

  function contrast(a, b) {
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
  }

  function css(colour) {
    return `rgb(${colour.join(", ")})`;
  }

  // fore moved a share of the way to end, in whole steps of the screen's
  // colours, rounded toward end so that the contrast only grows.
  function toward(fore, end, share) {
    return fore.map((value, i) => {
      const mixed = value + (end[i] - value) * share;
      return end[i] > value ? Math.ceil(mixed) : Math.floor(mixed);
    });
  }

  // The text colour, moved toward white or black, whichever gets there,
  // just far enough to stand at 4.5:1 on the background.
  function readable(foreground, background) {
    const fore = rgb(PALETTE[foreground]);
    const back = rgb(PALETTE[background]);
    if (contrast(fore, back) >= LEAST_CONTRAST) return css(fore);
    for (const end of [[255, 255, 255], [0, 0, 0]]) {
      if (contrast(end, back) < LEAST_CONTRAST) continue;
      let low = 0;
      let high = 1;
      for (let step = 0; step < 20; step += 1) {
        const middle = (low + high) / 2;
        if (contrast(toward(fore, end, middle), back) >= LEAST_CONTRAST) high = middle;
        else low = middle;
      }
      return css(toward(fore, end, high));
    }
    return css(contrast([255, 255, 255], back) > contrast([0, 0, 0], back) ? [255, 255, 255] : [0, 0, 0]);
  }

  function colouredWords(oneliner) {
    const cell = element("span", "bbs-colours");
    for (const run of oneliner.wordsColours) {
      const span = element("span", "", run.text);
      const background = run.bg === undefined ? DEFAULT_BACKGROUND : run.bg;
      const foreground = run.fg === undefined ? DEFAULT_FOREGROUND : run.fg;
      span.style.color = readable(foreground, background);
      if (run.bg !== undefined) span.style.backgroundColor = PALETTE[run.bg];
      cell.appendChild(span);
    }
    return cell;
  }

  function ago(ms) {
    const s = Math.max(0, Math.round(ms / 1000));
    return s < 120 ? `${s} s ago` : `${Math.round(s / 60)} min ago`;
  }

  // Each list's columns (a heading and the kind of cell under it) and each
  // record's texts. Kinds: a number; a title, which leads its card in the
  // narrow layout; text; a date. A record with fewer texts than columns
  // ends in a note that spans the rest.
  const TABLES = {
    callers: {
      caption: "Last callers, newest first",
      columns: [["Call", "number"], ["Name", "title"], ["Location", "text"], ["Baud", "number"], ["Node", "number"],
        ["Logged on", "date"]],
      newestFirst: true,
      empty: "No callers yet.",
      missing: "The list of callers is not available: the BBS's callers.dat could not be read.",
      texts: (c) => [String(c.callNumber), c.userName, c.location, c.baud, String(c.node), loggedOnText(c.loggedOn)],
    },
    nodes: {
      caption: "Nodes",
      columns: [["Node", "number"], ["User", "title"], ["Location", "text"], ["Activity", "text"], ["In use", "date"]],
      newestFirst: false,
      empty: "No nodes.",
      // In use by a name the sysop keeps off the feed: in use, nothing more.
      texts: (n, view) => (n.inUse
        ? [String(n.node), n.handle === undefined ? "In use" : n.handle, n.location, n.activity, view.inUseFor(n)]
        : [String(n.node), "Waiting for call"]),
    },
    oneliners: {
      caption: "Oneliners, newest first",
      columns: [["Handle", "title"], ["Oneliner", "text"]],
      newestFirst: true,
      empty: "No oneliners yet.",
      missing: "The oneliners are not available: the BBS's oneliner.dat could not be read.",
      texts: (o) => [o.handle, o.words],
      coloured: 1, // the column that may show the BBS's colours
    },
  };

  // The narrow layout shows the tables as cards; their roles, given here,
  // keep them tables for screen readers whatever CSS displays them as.
  function withRole(node, role) {
    node.setAttribute("role", role);
    return node;
  }

  function table(list) {
    const layout = TABLES[list];
    const result = withRole(element("table"), "table");
    result.dataset.bbsList = list;
    result.appendChild(element("caption", "", layout.caption));
    const head = withRole(element("thead"), "rowgroup");
    const row = withRole(head.insertRow(), "row");
    for (const [heading, kind] of layout.columns) {
      const th = withRole(element("th", "bbs-" + kind, heading), "columnheader");
      th.scope = "col";
      row.appendChild(th);
    }
    result.appendChild(head);
    result.appendChild(withRole(element("tbody"), "rowgroup"));
    return result;
  }

  function noteRow(text, span, className) {
    const tr = withRole(element("tr"), "row");
    const td = withRole(element("td", className, text), "cell");
    td.colSpan = span;
    tr.appendChild(td);
    return tr;
  }

  // What the sysop should do about a list the feed could not read: kept off
  // the visitor's view, in the row's data and the browser's console.
  const SYSOP_HINT = "Sysop: run bbs-pages-check on the CGI directory to see why.";

  function rows(list, state, view) {
    const layout = TABLES[list];
    const span = layout.columns.length;
    const fragment = document.createDocumentFragment();
    if (state.unavailable.includes(list)) {
      const row = noteRow(layout.missing, span, "bbs-note bbs-unavailable");
      row.dataset.bbsSysop = SYSOP_HINT;
      fragment.appendChild(row);
      return fragment;
    }
    const records = layout.newestFirst ? state[list].slice().reverse() : state[list];
    if (records.length === 0) fragment.appendChild(noteRow(layout.empty, span, "bbs-note"));
    for (const record of records) {
      const tr = withRole(element("tr"), "row");
      const texts = layout.texts(record, view);
      texts.forEach((text, column) => {
        const note = column === texts.length - 1 && texts.length < span;
        const [heading, kind] = layout.columns[column];
        const td = withRole(element("td", note ? "bbs-note" : "bbs-" + kind), "cell");
        if (column === layout.coloured && view.colours && record.wordsColours) {
          td.appendChild(colouredWords(record));
        } else if (text && typeof text === "object") {
          td.append(...text);
        } else if (text !== undefined) {
          td.textContent = text;
        }
        if (note) {
          td.colSpan = span - column;
        } else if (kind !== "title" && text !== undefined) {
          // The heading again, for the narrow layout where the header row is hidden.
          td.dataset.label = heading;
        }
        if (kind === "text" || kind === "title") td.dir = "auto";
        tr.appendChild(td);
      });
      fragment.appendChild(tr);
    }
    return fragment;
  }

  function injectStyle() {
    if (document.getElementById("bbs-widget-style")) return;
    const style = element("style", "", STYLE);
    style.id = "bbs-widget-style";
    document.head.appendChild(style);
  }

  // --- One live view --------------------------------------------------------

  class LiveView {
    constructor(host) {
      this.host = host;
      this.url = host.dataset.bbsFeed;
      // The lists named, in the order named; all three when none is.
      const named = (host.dataset.bbsShow || "").split(/\s+/).filter((name) => LISTS.includes(name));
      this.lists = named.length ? [...new Set(named)] : LISTS;
      const refresh = Number(host.dataset.bbsRefreshSeconds);
      this.interval = (Number.isFinite(refresh) && refresh >= 1 ? refresh : DEFAULT_SECONDS) * 1000;
      // Over before the next fetch is due, and soon enough with a long interval.
      this.timeout = Math.min(Math.round(this.interval * 0.8), LONGEST_WAIT_FOR_ANSWER_MS);
      const level = Number(host.dataset.bbsHeadingLevel);
      this.headingLevel = Number.isInteger(level) && level >= 1 && level <= 6 ? level : 2;
      const staleHours = Number(host.dataset.bbsStaleHours);
      this.staleMs = (host.dataset.bbsStaleHours && Number.isFinite(staleHours) && staleHours >= 0
        ? staleHours : DEFAULT_STALE_HOURS) * 3600000;
      this.colours = host.hasAttribute("data-bbs-colours");
      // The time the shown state was made: the feed's own when it says.
      this.madeAt = null;
      this.failures = 0;
      this.lastGood = null;
      this.hinted = false;
      this.timer = null;
      this.busy = false;
      this.build();
    }

    build() {
      this.root = element("div", "bbs-widget");
      const head = element("div", "bbs-head");
      this.board = element("h" + this.headingLevel, "bbs-board", "BBS");
      this.updated = element("p", "bbs-updated", "");
      head.append(this.board, this.updated);
      // The only live region: its text changes only when the state does.
      this.state = element("p", "bbs-state", "Loading…");
      this.state.setAttribute("role", "status");
      this.state.setAttribute("aria-live", "polite");
      this.root.append(head, this.state);
      this.tables = {};
      for (const list of this.lists) {
        const box = element("div", "bbs-scroll");
        this.tables[list] = table(list);
        box.appendChild(this.tables[list]);
        this.root.appendChild(box);
      }
      this.host.replaceChildren(this.root);
    }

    start() {
      let feed;
      try {
        feed = new URL(this.url, document.baseURI);
      } catch {
        feed = null;
      }
      if (!feed || (feed.protocol !== "http:" && feed.protocol !== "https:")) {
        this.setState(true, "This page must be served by the web server next to the BBS's feed (" + this.url
          + "); opened as a file, it cannot fetch it.");
        return;
      }
      this.url = feed.href;
      document.addEventListener("visibilitychange", () => this.visibilityChanged());
      setInterval(() => this.showAge(), 1000);
      this.poll();
    }

    async poll() {
      if (this.busy) return;
      this.busy = true;
      this.timer = null;
      try {
        this.show(await fetchFeed(this.url, this.timeout));
        this.failures = 0;
        this.setState(false, `Live: updated every ${seconds(this.interval)} s.`);
      } catch (error) {
        this.failures += 1;
        const what = error instanceof FeedProblem ? error.message : "the feed's answer could not be shown";
        const shown = this.lastGood ? `Shown: the board as it was at ${clock(this.lastGood)}.` : "Nothing to show yet.";
        this.setState(true, `Not up to date: ${what}. ${shown} Trying again.`);
      } finally {
        this.busy = false;
      }
      this.schedule();
    }

    schedule() {
      clearTimeout(this.timer);
      this.timer = null;
      // A hidden page fetches nothing; it fetches at once when shown again.
      if (document.hidden) return;
      const stretch = Math.min(2 ** Math.max(0, this.failures - 1), MOST_INTERVALS_BETWEEN_TRIES);
      this.timer = setTimeout(() => this.poll(), this.interval * stretch);
    }

    visibilityChanged() {
      if (document.hidden) {
        clearTimeout(this.timer);
        this.timer = null;
      } else if (!this.busy) {
        this.poll();
      }
    }

    // "for 12 min" beside a node in use, from its file's last change to
    // when the feed was made; marked when longer than the stale hours.
    inUseFor(node) {
      if (typeof node.since !== "string") return undefined;
      const ms = this.madeAt - new Date(node.since);
      const text = element("span", "", duration(ms));
      if (ms <= this.staleMs) return [text];
      return [text, " ", element("span", "bbs-possibly-stale", "(possibly stale: unchanged for "
        + `${Math.floor(ms / 3600000)} h)`)];
    }

    show(state) {
      this.board.textContent = state.board;
      if (this.host.hasAttribute("data-bbs-title")) document.title = state.board + " – live";
      this.madeAt = state.generated || new Date();
      for (const list of this.lists) this.tables[list].tBodies[0].replaceChildren(rows(list, state, this));
      if (state.unavailable.length > 0 && !this.hinted) {
        this.hinted = true;
        console.info(`bbs-widget: the feed could not read ${state.unavailable.join(" and ")}. ${SYSOP_HINT}`);
      }
      this.lastGood = this.madeAt;
      this.showAge();
    }

    setState(stale, text) {
      this.root.classList.toggle("bbs-stale", stale);
      if (this.state.textContent !== text) this.state.textContent = text;
    }

    showAge() {
      if (!this.lastGood) return;
      this.updated.textContent = `Updated ${clock(this.lastGood)} · ${ago(Date.now() - this.lastGood)}`;
    }
  }

  // The views made, by element: nothing is added to the page's elements.
  const views = new WeakMap();

  function startAll() {
    const hosts = document.querySelectorAll("[data-bbs-feed]");
    if (hosts.length) injectStyle();
    for (const host of hosts) {
      if (views.has(host)) continue;
      const view = new LiveView(host);
      views.set(host, view);
      view.start();
    }
  }

  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", startAll);
  } else {
    startAll();
  }
})();
