// Runs a program built for WASI under Node's own WASI, as the emulator of
// the WebAssembly build's tests (cmake/toolchain.cmake):
//
//   node --no-warnings test/support/run_wasi.mjs PROGRAM.wasm [ARGUMENT...]
//
// The program gets this process's standard streams, arguments and
// environment, and the file system from / (the corpus replays read files by
// their absolute paths); its exit status becomes this process's. A trap
// ends this process with Node's report of it and status 1.
//
// With FUEL_ECONOMY_WAITING_FD=N, a byte is written to descriptor N each
// time the program starts to wait for input that is not there yet, so that
// a harness typing at it (test/browser/on_a_terminal.py) knows when it has
// answered, rather than guessing from a quiet spell.
import { readFileSync, writeSync } from 'node:fs';
import process from 'node:process';
import { WASI } from 'node:wasi';

const [program, ...args] = process.argv.slice(2);
const wasi = new WASI({
  version: 'preview1',
  args: [program, ...args],
  env: process.env,
  preopens: { '/': '/' },
  returnOnExit: true,
});
const imports = wasi.getImportObject();

// Node makes a terminal's descriptors non-blocking as it starts a module, so
// that a read finds no line yet (EAGAIN) where the program should wait for
// one; a write to a full terminal likewise. Both wait and try again.
const again = 6;  // WASI's EAGAIN
const pause = new Int32Array(new SharedArrayBuffer(4));
const system = imports.wasi_snapshot_preview1;
const waitingFd = process.env.FUEL_ECONOMY_WAITING_FD;
const toldWaiting = waitingFd === undefined ? () => {} : () => writeSync(Number(waitingFd), 'w');
for (const name of ['fd_read', 'fd_write']) {
  const call = system[name];
  system[name] = (...callArgs) => {
    let result = call(...callArgs);
    if (result === again && name === 'fd_read') toldWaiting();
    while (result === again) {
      Atomics.wait(pause, 0, 0, 10);
      result = call(...callArgs);
    }
    return result;
  };
}

const module = await WebAssembly.compile(readFileSync(program));
const instance = await WebAssembly.instantiate(module, imports);
process.exitCode = wasi.start(instance) ?? 0;
