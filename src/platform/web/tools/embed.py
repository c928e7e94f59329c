#!/usr/bin/env python3
"""Writes a C++ source that holds files as byte arrays, each under a name:
embed.py OUTPUT NAME=FILE..., read by webui::embeddedFile (Embedded.h)."""
import sys


def main():
    output, pairs = sys.argv[1], sys.argv[2:]
    lines = ['#include "platform/web/Embedded.h"', '', '#include <array>', '', 'namespace {', '']
    entries = []
    for index, pair in enumerate(pairs):
        name, path = pair.split('=', 1)
        with open(path, 'rb') as f:
            data = f.read()
        lines.append(f'alignas(4) const unsigned char file{index}[] = {{')
        for start in range(0, len(data), 24):
            lines.append(','.join(str(b) for b in data[start:start + 24]) + ',')
        lines.append('};')
        entries.append(f'{{"{name}", {{file{index}, sizeof file{index}}}}}')
    lines += ['', f'const std::array<webui::EmbeddedFile, {len(entries)}> files = {{{{',
              ',\n'.join(entries), '}};', '', '}  // namespace', '',
              'std::span<const webui::EmbeddedFile> webui::embeddedFiles() {',
              '  return files;', '}', '']
    with open(output, 'w') as f:
        f.write('\n'.join(lines))


if __name__ == '__main__':
    main()
