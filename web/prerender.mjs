// Writes the page as it is served: index.html with what the program writes
// before it first reads, its first prompt, already on the screen, and the
// field named by that prompt, so that the page shows it at its first
// paint, before the program has arrived. The program runs here under the
// page's own shim (wasi.js), with no input, as the page runs it.
//
//   node web/prerender.mjs PROGRAM.wasm web/index.html web/wasi.js OUTPUT.html
import {readFile, writeFile} from 'node:fs/promises';
import process from 'node:process';
import {runInNewContext} from 'node:vm';

const [programPath, templatePath, shimPath, outputPath] = process.argv.slice(2);
// The shim is a worker's script: it only listens for messages, here to none.
const context = {self: {addEventListener() {}}, TextDecoder};
runInNewContext(await readFile(shimPath, 'utf8'), context);
context.code = await readFile(programPath);
const result = await runInNewContext('runWasi(new WebAssembly.Module(code), [])', context);
if (!result.waiting) {
  console.error(`${programPath} does not wait for input: it wrote ${JSON.stringify(result.output)}`);
  process.exit(1);
}

const escaped = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
  .replace(/"/g, '&quot;');
// As the page names the field: by the last line of the last write.
const name = result.lastWrite.slice(result.lastWrite.lastIndexOf('\n') + 1).trim();
const page = (await readFile(templatePath, 'utf8'))
  .replace('@FIRST_PROMPT@', escaped(result.output)).replace('@FIRST_PROMPT_NAME@', escaped(name));
await writeFile(outputPath, page);
