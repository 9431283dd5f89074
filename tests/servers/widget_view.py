"""widget_view.py - what a visitor sees of examples/bbs-widget.js in a page,
read in the browser as JavaScript expressions, and the page's layout and
colours measured there: for the live page and widget tests."""

import json


def view(host=0):
    """The widget in the host-th element with data-bbs-feed: the board name,
    each table's rows as cell texts, the state line, whether it is marked
    stale, its lists in order, and its element and the page's script
    counts."""
    return f"""(() => {{
  const host = document.querySelectorAll('[data-bbs-feed]')[{host}];
  const rows = (list) => {{
    const table = host.querySelector('table[data-bbs-list=' + list + ']');
    return table ? Array.from(table.tBodies[0].rows, (tr) => Array.from(tr.cells, (td) => td.textContent)) : null;
  }};
  const widget = host.querySelector('.bbs-widget');
  return {{board: host.querySelector('.bbs-board').textContent, callers: rows('callers'), nodes: rows('nodes'),
          oneliners: rows('oneliners'), state: host.querySelector('.bbs-state').textContent,
          updated: host.querySelector('.bbs-updated').textContent, stale: widget.classList.contains('bbs-stale'),
          lists: Array.from(host.querySelectorAll('table'), (table) => table.dataset.bbsList),
          elements: host.getElementsByTagName('*').length, scripts: document.scripts.length,
          marker: window.testMarker === 'still the same page'}};
}})()"""


def view_when(condition, host=0):
    """An expression: the view once condition (of v, the view) holds, else
    null; null also while the page is still being built."""
    return f"(() => {{ try {{ const v = {view(host)}; return ({condition}) ? v : null; }} catch (e) {{ return null; }} }})()"


# The page's own width against what its content needs: more means the page
# scrolls sideways; the same for each table's own box, which scrolls where
# something in it is cut off. Also every word of up to 20 letters that the layout
# broke across lines (a line may end after a hyphen or a slash).
LAYOUT = """(() => {
  const page = document.scrollingElement;
  const broken = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let text = walker.nextNode(); text; text = walker.nextNode()) {
    for (const match of text.data.matchAll(/[^\\s\\-\\/]{2,20}/g)) {
      const range = document.createRange();
      range.setStart(text, match.index);
      range.setEnd(text, match.index + match[0].length);
      const lines = new Set(Array.from(range.getClientRects(), (r) => Math.round(r.top)));
      if (lines.size > 1) broken.push(match[0]);
    }
  }
  const boxes = Array.from(document.querySelectorAll('.bbs-scroll'), (box) => box.scrollWidth - box.clientWidth);
  return {scrollWidth: page.scrollWidth, clientWidth: page.clientWidth, boxesScrolling: boxes.filter((d) => d > 0).length,
          broken};
})()"""

# Every shown text's colour against the background it stands on (the
# backgrounds of it and its ancestors, composed), as WCAG 2 computes the
# contrast ratio; the labels the narrow layout draws before cells too.
CONTRAST = """(() => {
  const rgba = (css) => {
    const parts = css.match(/[\\d.]+/g).map(Number);
    return [parts[0], parts[1], parts[2], parts.length > 3 ? parts[3] : 1];
  };
  const over = (top, below) => [0, 1, 2].map((i) => top[i] * top[3] + below[i] * (1 - top[3])).concat(1);
  const background = (element) => {
    const layers = [];
    for (let e = element; e; e = e.parentElement) {
      const colour = rgba(getComputedStyle(e).backgroundColor);
      if (colour[3] > 0) layers.push(colour);
      if (colour[3] === 1) break;
    }
    let result = [255, 255, 255, 1];
    for (const layer of layers.reverse()) result = over(layer, result);
    return result;
  };
  const luminance = (c) => {
    const [r, g, b] = c.slice(0, 3).map((v) => {
      const s = v / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const ratio = (a, b) => {
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
  };
  const measured = [];
  const measure = (element, style, text) => {
    const back = background(element);
    const fore = over(rgba(style.color), back);
    measured.push({text: text.slice(0, 40), color: style.color, ratio: Math.round(ratio(fore, back) * 100) / 100});
  };
  for (const element of document.body.querySelectorAll('*')) {
    if (element.getClientRects().length === 0 || ['SCRIPT', 'STYLE'].includes(element.tagName)) continue;
    const style = getComputedStyle(element);
    if (style.visibility !== 'visible') continue;
    const own = Array.from(element.childNodes).filter((n) => n.nodeType === 3).map((n) => n.data).join('').trim();
    if (own) measure(element, style, own);
    const label = getComputedStyle(element, '::before');
    if (label.content && label.content !== 'none' && label.content !== 'normal') measure(element, label, label.content);
  }
  return measured;
})()"""


class Checks:
    """Each check printed as it is made; the failures counted."""

    def __init__(self, name):
        self.name = name
        self.failures = []

    def expect(self, case, condition, observed):
        print(f"{'ok  ' if condition else 'FAIL'} {self.name}: {case}: {observed!r}"[:600])
        if not condition:
            self.failures.append(case)

    def finish(self):
        for failure in self.failures:
            print("FAIL", failure)
        return 1 if self.failures else 0


def low_contrast(measured, least=4.5):
    """The texts measured below the least ratio."""
    return [m for m in measured if m["ratio"] < least]


def js_string(text):
    """text as a JavaScript string literal."""
    return json.dumps(text)
