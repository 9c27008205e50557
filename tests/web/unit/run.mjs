// Runs a unit test program built for node (build-web/unit/<suite>.js) one
// test per process, as the native runner does, so that no module state of
// one test reaches the next. Left out by the default filter: tests that make
// a device or a window (they need a browser), and the one that ends a token
// stream at a page the process cannot read (mprotect): WebAssembly's one
// linear memory has no such page, so what lies past the stream is read.
//   node tests/web/unit/run.mjs build-web/unit/engine_tests.js [gtest filter]
import { execFileSync, spawnSync } from 'node:child_process';

const [program, filter = '-*Device*:*Window*:D3DXConstantTableBytes.FindsTheTableInTokenStreamsOrFailsCleanly'] =
  process.argv.slice(2);
const node = [process.execPath, '--no-experimental-fetch', program];

const listing = execFileSync(node[0], [...node.slice(1), '--gtest_list_tests', `--gtest_filter=${filter}`],
  { encoding: 'utf8' });
const tests = [];
let suite = '';
for (const line of listing.split('\n')) {
  if (!line.trim()) continue;
  const name = line.trim().split(/\s+#/)[0].trim();
  if (!line.startsWith(' ')) suite = name;
  else tests.push(suite + name);
}

let failed = [];
for (const test of tests) {
  const run = spawnSync(node[0], [...node.slice(1), `--gtest_filter=${test}`], { encoding: 'utf8', timeout: 120000 });
  if (run.status !== 0) {
    failed.push(test);
    console.log(`FAILED ${test}\n${run.stdout}${run.stderr.split('\n').filter((l) => !l.startsWith('var Module')).join('\n')}`);
  }
}
console.log(`${tests.length - failed.length} passed, ${failed.length} failed`);
process.exit(failed.length === 0 && tests.length > 0 ? 0 : 1);
