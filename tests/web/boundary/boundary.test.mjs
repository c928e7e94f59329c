// The one boundary between the program and its page, read from the sources:
// the scripts take the program's numbers from the constants the build writes
// from its enums, call only the exports WebExports.h declares, name all they
// use in their __deps, and read no other script's state; no JavaScript is
// left in the program's C++.
//   CIALO_SOURCE=... CIALO_CONSTANTS=.../constants.js node --test boundary/
import assert from 'node:assert/strict';
import {readFileSync, readdirSync} from 'node:fs';
import {join} from 'node:path';
import {test} from 'node:test';

const SOURCE = process.env.CIALO_SOURCE;
const PLATFORM = join(SOURCE, 'src/platform');
const WEB = join(PLATFORM, 'web');
const SCRIPTS = ['web/page.js', 'web/dialogs.js', 'services/web/audio.js', 'services/web/tab.js'];

// A library file's entries, as Emscripten's mergeInto takes them; the values
// its preprocessor puts in ({{{ cDefine('ENOENT') }}}) read as a number.
function library(text) {
  const entries = {};
  new Function('mergeInto', 'LibraryManager', text.replace(/\{\{\{.*?\}\}\}/g, '0'))(
      (_, added) => Object.assign(entries, added), {library: {}});
  return entries;
}

const constants = library(readFileSync(process.env.CIALO_CONSTANTS, 'utf8')).$WebConstants;
const scripts = Object.fromEntries(SCRIPTS.map((name) => {
  const text = readFileSync(join(PLATFORM, name), 'utf8');
  return [name, {text, entries: library(text)}];
}));
// The objects each script defines ($WebPage, ...), by name without the '$'.
const owners = {WebConstants: 'constants.js'};
for (const [name, {entries}] of Object.entries(scripts)) {
  for (const key of Object.keys(entries)) {
    if (key.startsWith('$') && !key.includes('__')) owners[key.slice(1)] = name;
  }
}
const depsOf = (entries) => new Set(Object.entries(entries).filter(([k]) => k.endsWith('__deps'))
                                      .flatMap(([, deps]) => deps));

test('every constant a script names is one the build wrote from the program\'s enums', () => {
  assert.ok(constants.Key && constants.ControlKind && constants.Shift, 'the constants were written');
  let named = 0;
  for (const [name, {text}] of Object.entries(scripts)) {
    for (const [, group, constant] of text.matchAll(/WebConstants\.(\w+)(?:\.(\w+))?/g)) {
      assert.ok(group in constants, `${name}: WebConstants.${group} is no enum of the program`);
      ++named;
      if (constant) assert.ok(constant in constants[group], `${name}: no ${group}.${constant} in the program`);
    }
    // Short names for a group, one group each: every member read through them is checked too.
    const aliases = {};
    for (const [, alias, group] of text.matchAll(/var (\w+) = WebConstants\.(\w+);/g)) {
      assert.ok(!(alias in aliases) || aliases[alias] === group, `${name}: ${alias} names two groups`);
      aliases[alias] = group;
      for (const [, constant] of text.matchAll(new RegExp(`\\b${alias}\\.(\\w+)`, 'g'))) {
        assert.ok(constant in constants[group], `${name}: no ${group}.${constant} in the program`);
        ++named;
      }
    }
  }
  assert.ok(named >= 10, 'the page takes its numbers from the constants');
});

test('no number of the program\'s is passed to it by hand', () => {
  for (const [name, {text}] of Object.entries(scripts)) {
    const calls = /(?:_web_\w+|\.press|\.release)\(([^()]*(?:\([^()]*\)[^()]*)*)\)/g;
    for (const [call, args] of text.matchAll(calls)) {
      for (const arg of args.split(',')) {
        assert.doesNotMatch(arg.trim(), /^-?\d/, `${name}: ${call} passes a number of its own`);
      }
    }
    assert.doesNotMatch(text, /\[\s*0\s*,\s*2\s*,\s*1\s*,\s*3\s*,\s*4\s*\]/, `${name}: a button table by number`);
    assert.doesNotMatch(text, /(kind|role|button|code)\s*[!=]==?\s*\d/, `${name}: compares with a number`);
  }
});

test('the scripts call only the exports WebExports.h declares, and name each in their __deps', () => {
  const header = readFileSync(join(WEB, 'WebExports.h'), 'utf8');
  const declared = new Set([...header.matchAll(/EMSCRIPTEN_KEEPALIVE \w+ (web_\w+)\(/g)].map((m) => m[1]));
  assert.ok(declared.size >= 8, 'WebExports.h declares the exports');
  const called = new Set();
  const scriptFunctions = new Set(Object.values(scripts).flatMap(({entries}) => Object.keys(entries)));
  for (const [name, {text, entries}] of Object.entries(scripts)) {
    const deps = depsOf(entries);
    for (const [, exported] of text.matchAll(/\b_(web_\w+)\(/g)) {
      if (exported in entries) continue;
      if (scriptFunctions.has(exported)) {
        assert.ok(deps.has(exported), `${name} calls ${exported} of another script without naming it in its __deps`);
        continue;
      }
      called.add(exported);
      assert.ok(declared.has(exported), `${name} calls ${exported}, which WebExports.h does not declare`);
      assert.ok(deps.has(exported), `${name} calls ${exported} without naming it in its __deps`);
    }
    assert.doesNotMatch(text, /Module\[['"]_/, `${name} reaches an export past its __deps`);
  }
  assert.deepEqual([...declared].filter((e) => !called.has(e)), [], 'every declared export has its caller');
});

test('a script names every other script\'s object it uses, and uses only its functions', () => {
  const objects = {};
  for (const [name, {entries}] of Object.entries(scripts)) {
    for (const [key, value] of Object.entries(entries)) if (key.startsWith('$')) objects[key.slice(1)] = value;
  }
  objects.WebConstants = constants;
  for (const [name, {text, entries}] of Object.entries(scripts)) {
    const deps = depsOf(entries);
    for (const [object, owner] of Object.entries(owners)) {
      const uses = [...text.matchAll(new RegExp(`\\b${object}\\.(\\w+)`, 'g'))].map((m) => m[1]);
      if (owner === name || uses.length === 0) continue;
      assert.ok(deps.has('$' + object), `${name} uses ${object} without naming it in its __deps`);
      if (object === 'WebConstants') continue;
      for (const member of uses) {
        assert.equal(typeof objects[object][member], 'function',
                     `${name} reads ${object}.${member}, state of ${owner}: ask it through a function`);
      }
    }
  }
});

test('the program\'s C++ holds no JavaScript of its own', () => {
  const walk = (dir) => readdirSync(dir, {withFileTypes: true}).flatMap((e) =>
    e.isDirectory() ? walk(join(dir, e.name)) : [join(dir, e.name)]);
  const sources = [...walk(join(SOURCE, 'src')), ...walk(join(SOURCE, 'tests/contract')),
                   ...walk(join(SOURCE, 'tests/web/contract'))].filter((f) => /\.(cpp|h)$/.test(f));
  for (const file of sources) {
    assert.doesNotMatch(readFileSync(file, 'utf8'), /\bEM_(ASYNC_)?JS\s*\(/, `${file} holds JavaScript`);
  }
});
