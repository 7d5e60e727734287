// How a person's keys reach the page: a computer's keyboard, and the ways a
// phone's keyboard app ends a line, commits text or pastes, which may send
// no keydown of Enter at all. Made-up events in every engine; in Chromium,
// the DevTools protocol's own input too, which goes through the engine's
// editing as a keyboard app's does.
//
// Each way is [name, send(page, text)]: it types the text, whose line ends
// (\n, \r\n or \r) each end a line, the way its name says.

// Run in the page: an event as a keyboard app's, on the field.
function sendInPage(how, text) {
  const line = document.getElementById('line');
  const beforeInput = (init) =>
    line.dispatchEvent(new InputEvent('beforeinput', {bubbles: true, cancelable: true, ...init}));
  const transfer = () => {
    const data = new DataTransfer();
    data.setData('text/plain', text);
    return data;
  };
  const submit = () => document.getElementById('console').requestSubmit();
  if (how === 'insertLineBreak' || how === 'insertParagraph') {
    beforeInput({inputType: how});
  } else if (how === 'insertText') {
    beforeInput({inputType: how, data: text});
  } else if (how === 'submit') {
    submit();
  } else if (how === 'insertLineBreak and submit') {
    beforeInput({inputType: 'insertLineBreak'});
    submit();
  } else if (how === 'paste') {
    const pasted = new ClipboardEvent('paste', {bubbles: true, cancelable: true, clipboardData: transfer()});
    // Firefox leaves a made-up paste's clipboard empty; its beforeinput
    // carries the text, which WebKit's leaves out.
    if (pasted.clipboardData?.getData('text/plain') === text) {
      line.dispatchEvent(pasted);
    } else {
      beforeInput({inputType: 'insertFromPaste', dataTransfer: transfer()});
    }
  }
}

const devToolsKey = (type, key, keyCode) =>
  ({type, key, windowsVirtualKeyCode: keyCode, ...(key === 'Enter' && {code: 'Enter'})});
async function devToolsEnter(page, keyCode = 13) {
  await page.devTools('Input.dispatchKeyEvent', devToolsKey('rawKeyDown', 'Enter', keyCode));
  await page.devTools('Input.dispatchKeyEvent', {...devToolsKey('char', 'Enter', keyCode), text: '\r'});
  await page.devTools('Input.dispatchKeyEvent', devToolsKey('keyUp', 'Enter', keyCode));
}
const compose = (page, text) =>
  page.devTools('Input.imeSetComposition', {text, selectionStart: text.length, selectionEnd: text.length});
const devToolsInsert = (page, text) => page.devTools('Input.insertText', {text});

const lines = (text) => text.split(/\r\n|\r|\n/);

// Each line typed on keys and ended one way, as one Enter: for a text of
// whole lines. The ways every engine has, and Chromium's own.
export function lineEnds(engine) {
  const typedThen = (end) => async (page, text) => {
    for (const typed of lines(text).slice(0, -1)) {
      if (typed !== '') await page.type(typed);
      await end(page);
    }
  };
  const composedThen = (end) => async (page, text) => {
    for (const typed of lines(text).slice(0, -1)) await end(page, typed);
  };
  const ways = [
    ['a keydown of Enter', typedThen((page) => page.press('Enter'))],
    ...['insertLineBreak', 'insertParagraph', 'submit', 'insertLineBreak and submit'].map((how) =>
      [how, typedThen((page) => page.evaluate(sendInPage, how))]),
    ['a line end in inserted text', typedThen((page) => page.evaluate(sendInPage, 'insertText', '\n'))],
  ];
  if (engine !== 'chromium') return ways;
  return ways.concat([
    // An on-screen keyboard's key: keyCode 229, and the text it inserts.
    ['a key 229 that inserts a line end', typedThen(async (page) => {
      await page.devTools('Input.dispatchKeyEvent', devToolsKey('rawKeyDown', 'Unidentified', 229));
      await devToolsInsert(page, '\n');
      await page.devTools('Input.dispatchKeyEvent', devToolsKey('keyUp', 'Unidentified', 229));
    })],
    // Chromium then sends the keydown, insertLineBreak and the submit, all
    // while the composition is open.
    ['Enter while a composition is open', composedThen(async (page, typed) => {
      await compose(page, typed);
      await devToolsEnter(page);
    })],
    ['a composition committed with a line end', composedThen(async (page, typed) => {
      await compose(page, typed.slice(0, -1));
      await devToolsInsert(page, `${typed}\n`);
    })],
    // A computer's input method takes the Enter that confirms its text
    // (keyCode 229): that Enter is not the line's.
    ['a composition confirmed by its own Enter, then Enter', composedThen(async (page, typed) => {
      await compose(page, typed);
      await page.devTools('Input.dispatchKeyEvent', devToolsKey('rawKeyDown', 'Enter', 229));
      await devToolsInsert(page, typed);
      await page.devTools('Input.dispatchKeyEvent', devToolsKey('keyUp', 'Enter', 229));
      await devToolsEnter(page);
    })],
    ['a composition committed, then Enter', composedThen(async (page, typed) => {
      await compose(page, typed);
      await devToolsInsert(page, typed);
      await devToolsEnter(page);
    })],
  ]);
}

// Text put in the field at once, line ends and all: pasted, or inserted by
// a keyboard app.
export function insertions(engine) {
  const ways = ['paste', 'insertText'].map((how) =>
    [how === 'paste' ? 'pasted' : 'inserted', (page, text) => page.evaluate(sendInPage, how, text)]);
  if (engine === 'chromium') ways.push(['inserted by the DevTools protocol', devToolsInsert]);
  return ways;
}
