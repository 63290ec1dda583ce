// Reads bench/pinyin/lines.txt and prints each line's text with pinyin-pro's readings
// (citation tones: toneSandhi off), in the same form, for sici-bench-pinyin to compare.
//
//   node bench/pinyin/pinyin-pro-baseline.mjs PACKAGE_DIR < bench/pinyin/lines.txt \
//       > bench/pinyin/pinyin-pro-readings.txt
import { pathToFileURL } from 'node:url';
import { readFileSync } from 'node:fs';

const dir = process.argv[2];
const { pinyin } = await import(pathToFileURL(`${dir}/dist/esm/index.mjs`).href);
const version = JSON.parse(readFileSync(`${dir}/package.json`, 'utf8')).version;
const out = [`# pinyin-pro ${version}, toneSandhi off, over bench/pinyin/lines.txt`];
for (const line of readFileSync(0, 'utf8').split('\n')) {
    if (!line || line.startsWith('#')) continue;
    const text = line.split('\t')[0];
    const readings = pinyin(text, { type: 'all', toneSandhi: false })
        .filter((item) => item.isZh)
        .map((item) => item.pinyin);
    out.push(`${text}\t${readings.join(' ')}`);
}
process.stdout.write(out.join('\n') + '\n');
