#!/usr/bin/env python3
"""Fails, naming the include, where a file includes a header of a library its target does not
link: directly, or through a header of a library it does (the service's Catalogue names the
catalogue's types, so whoever includes it links the catalogue too). A library that links
another and includes none of its headers is named as well. Libraries are read from the
CMakeLists.txt files (add_library, add_executable, sici_add_test, target_link_libraries); a
header belongs to the library that lists it, else to the library of its folder.

usage: scripts/check-layers.py [SOURCE_DIR]"""
import os
import re
import sys

os.chdir(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
SKIPPED = re.compile(r'^(build|cache|data.*|\..*)$')
targets = {}  # name: {dir, lib, sources, public, private}


def words(text):
    return re.findall(r'[^\s()]+', text)


def paths(folder, names):
    return [os.path.normpath(os.path.join(folder, n)) for n in names if not n.startswith('$')]


for folder, subfolders, files in os.walk('.'):
    subfolders[:] = [d for d in subfolders if not (folder == '.' and SKIPPED.match(d))]
    if 'CMakeLists.txt' not in files:
        continue
    folder = os.path.relpath(folder, '.')
    text = re.sub(r'#.*', '', open(os.path.join(folder, 'CMakeLists.txt')).read())
    for call in re.finditer(
            r'\b(add_library|add_executable|target_link_libraries|sici_add_test)\s*\(([^)]*)\)', text):
        command, args = call.group(1), words(call.group(2))
        if not args or args[0].startswith('$'):
            continue  # a target named by a loop's variable
        name = args[0]
        if command in ('add_library', 'add_executable'):
            sources = [a for a in args[1:] if a not in ('STATIC', 'SHARED', 'INTERFACE')]
            targets[name] = dict(dir=folder, lib=command == 'add_library',
                                 sources=paths(folder, sources), public=[], private=[])
        elif command == 'sici_add_test':
            libs = args.index('LIBS') if 'LIBS' in args else len(args)
            targets[name] = dict(dir=folder, lib=False,
                                 sources=paths(folder, args[args.index('SOURCES') + 1:libs]),
                                 public=[], private=['testsupport'] + args[libs + 1:])
        elif name in targets:
            kind = 'public'
            for a in args[1:]:
                if a in ('PUBLIC', 'PRIVATE', 'INTERFACE'):
                    kind = 'private' if a == 'PRIVATE' else 'public'
                elif a in targets or not ('::' in a or a.startswith('$')):
                    targets[name][kind].append(a)

libraries = {n: t for n, t in targets.items() if t['lib']}
owner = {}
for name, t in libraries.items():
    for source in t['sources']:
        owner.setdefault(source, name)
folder_owner = {}
for name, t in libraries.items():
    if any(s.endswith('.h') for s in t['sources']):
        folder_owner.setdefault(t['dir'], name)


def owner_of(path):
    return owner.get(path, folder_owner.get(os.path.dirname(path)))


def visible(name):
    """The target and what it links, with what those link PUBLIC, and so on."""
    seen = {name}
    todo = [d for d in targets[name]['public'] + targets[name]['private'] if d in targets]
    while todo:
        d = todo.pop()
        if d not in seen:
            seen.add(d)
            todo.extend(x for x in targets[d]['public'] if x in targets)
    return seen


included = {}


def includes(path):
    if path not in included:
        try:
            text = open(path, encoding='utf-8', errors='replace').read()
        except OSError:
            text = ''
        included[path] = [i for i in re.findall(r'^\s*#\s*include\s+"([^"]+)"', text, re.M)
                          if os.path.isfile(i)]
    return included[path]


problems = []
for name, t in sorted(targets.items()):
    linked = visible(name)
    for source in t['sources']:
        if not source.endswith(('.h', '.cpp')):
            continue
        todo, seen = [(source, [source])], set()
        while todo:
            path, chain = todo.pop()
            for header in includes(path):
                if header in seen:
                    continue
                seen.add(header)
                o = owner_of(header)
                if o is not None and o not in linked:
                    problems.append(f'{name}: {" -> ".join(chain + [header])}: {o} is not linked')
                todo.append((header, chain + [header]))
    if t['lib']:
        used = {owner_of(h) for s in t['sources'] if s.endswith(('.h', '.cpp')) for h in includes(s)}
        for d in t['public'] + t['private']:
            if d in libraries and d not in used:
                problems.append(f'{name}: links {d} and includes none of its headers')

for problem in problems:
    print('check-layers: ' + problem, file=sys.stderr)
if problems:
    sys.exit(1)
print(f'check-layers: {len(targets)} targets include only what they link')
