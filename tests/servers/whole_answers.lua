-- whole_answers.lua - wrk script: counts the answers that are not 2xx or
-- whose body is not EXPECTED_LENGTH bytes, and prints the counts, with
-- wrk's own socket errors, on one line when the run ends.
local expected = tonumber(os.getenv("EXPECTED_LENGTH"))
local threads = {}

function setup(thread)
  table.insert(threads, thread)
end

function init()
  answers, not_2xx, wrong_length = 0, 0, 0
end

function response(status, _, body)
  answers = answers + 1
  if status < 200 or status > 299 then
    not_2xx = not_2xx + 1
  end
  if #body ~= expected then
    wrong_length = wrong_length + 1
  end
end

function done(summary)
  local totals = { answers = 0, not_2xx = 0, wrong_length = 0 }
  for _, thread in ipairs(threads) do
    for name, count in pairs(totals) do
      totals[name] = count + thread:get(name)
    end
  end
  local errors = summary.errors
  io.write(string.format("whole: answers %d not_2xx %d wrong_length %d socket_errors %d\n",
    totals.answers, totals.not_2xx, totals.wrong_length,
    errors.connect + errors.read + errors.write + errors.timeout))
end
