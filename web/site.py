#!/usr/bin/env python3
"""Gathers the site in one folder, made afresh: each file of the game and of the page named by a
hash of its content (NAME.HASH.EXT), so that a browser or a server may keep it for as long as it
likes, and a page of one build is never handed another build's file; index.html, the service
worker's list and the modules' imports name them so. Only the addresses a player or a host knows
keep their names: index.html, sw.js, the rules page, the manifest, its icons and the link
preview's picture. Every file but the pictures is gzipped beside it, for the servers that send
those.

    site.py SITE RECORD PAGE_FOLDER INDEX WORKER_TEMPLATE [hashed=FILE...] [plain=FILE...]
        [icon=FILE...] [loaded=NAME...]

RECORD is the backend's input_record.def, written into the page's built.js with the hashed
names and the sizes of the files the page loads (loaded=)."""
import gzip
import hashlib
import os
import re
import shutil
import sys

HASH_DIGITS = 10


def hashed_name(name, data):
    stem, ext = name.rsplit('.', 1)
    return f'{stem}.{hashlib.sha256(data).hexdigest()[:HASH_DIGITS]}.{ext}'


def record_module(record_path):
    kinds, fields, keys = [], [], []
    for line in open(record_path, encoding='utf-8').read().splitlines():
        if m := re.fullmatch(r'WEB_RECORD_KIND\(([a-z][A-Za-z]*), *([0-9]+)\)', line):
            kinds.append(f'{m[1]}: {m[2]}')
        elif m := re.fullmatch(r'WEB_PLAY_KEY\(([a-z][A-Za-z]*), *([0-9]+)\)', line):
            keys.append(f'{m[1]}: {m[2]}')
        elif m := re.fullmatch(r'WEB_RECORD_FIELD\(([a-z][A-Za-z]*)\)', line):
            fields.append(f"'{m[1]}'")
        elif not re.fullmatch(r'(//.*)?', line):
            sys.exit(f'{record_path}: a line that is neither a kind, a field, a key nor a comment: {line}')
    return ("// The input record the page hands the game: its kinds by name and its fields in order,\n"
            "// each a 32-bit integer; the keys of keyboard play by the game's numbers. Written from the\n"
            "// backend's input_record.def when the site is built.\n"
            "export const inputRecord = Object.freeze({\n"
            f"  kinds: Object.freeze({{{', '.join(kinds)}}}),\n"
            f"  fields: Object.freeze([{', '.join(fields)}]),\n"
            f"  playKeys: Object.freeze({{{', '.join(keys)}}}),\n"
            "});\n")


IMPORT = re.compile(r"(\bfrom\s+)'\./([A-Za-z_]+\.js)'")


def main():
    site, record, page_folder, index, worker = sys.argv[1:6]
    lists = {'hashed': [], 'plain': [], 'icon': [], 'loaded': []}
    for argument in sys.argv[6:]:
        kind, _, value = argument.partition('=')
        lists[kind].append(value)
    if os.path.isdir(site):
        shutil.rmtree(site)
    os.makedirs(os.path.join(site, 'icons'))
    files = {}  # every file of the site by its path in it: its bytes
    names = {}  # a hashed file's own name: its name in the site

    def put(path, data):
        files[path] = data
        with open(os.path.join(site, path), 'wb') as out:
            out.write(data)

    for source in lists['hashed']:
        data = open(source, 'rb').read()
        name = os.path.basename(source)
        names[name] = hashed_name(name, data)
        put(names[name], data)
    for source in lists['plain']:
        put(os.path.basename(source), open(source, 'rb').read())
    for source in lists['icon']:
        put('icons/' + os.path.basename(source), open(source, 'rb').read())

    # The page's modules, each after those it imports, named once their imports are.
    loaded = ', '.join(f"'{name}': Object.freeze({{url: '{names[name]}', size: {len(files[names[name]])}}})"
                       for name in lists['loaded'])
    sources = {'built.js': record_module(record) + "// The files the page loads, each by its own name: "
               "its name in the site and its size.\nexport const siteFiles = Object.freeze({" + loaded + "});\n"}
    for name in sorted(os.listdir(page_folder)):
        if name.endswith('.js'):
            sources[name] = open(os.path.join(page_folder, name), encoding='utf-8').read()
    modules = []
    while len(modules) < len(sources):
        ready = [name for name, text in sources.items() if name not in names and
                 all(imported in names for _, imported in IMPORT.findall(text))]
        if not ready:
            sys.exit('the page\'s modules import each other in a ring: ' +
                     ', '.join(name for name in sources if name not in names))
        for name in ready:
            text = IMPORT.sub(lambda m: f"{m[1]}'./{names[m[2]]}'", sources[name]).encode()
            names[name] = hashed_name(name, text)
            put(names[name], text)
            modules.append(name)

    page = open(index, encoding='utf-8').read()
    preloads = '\n'.join(f'<link rel="modulepreload" href="{names[name]}">' for name in modules)
    page = page.replace('<!-- @MODULES@ -->', preloads)
    for name, hashed in names.items():
        page = page.replace(f'"{name}"', f'"{hashed}"')
    put('index.html', page.encode())

    # The service worker keeps every file but the link preview's picture, under the build's name:
    # a hash of them all, so that any change makes a new cache.
    kept = sorted(path for path in files if path != 'preview.png')
    listing = ''.join(f'{path} {hashlib.sha256(files[path]).hexdigest()}\n' for path in kept)
    build = hashlib.sha256(listing.encode()).hexdigest()[:16]
    template = open(worker, encoding='utf-8').read()
    put('sw.js', template.replace('@BUILD@', build).replace('@FILE_LIST@', ', '.join(f"'{p}'" for p in kept)).encode())

    # A fixed time in the header, so that the same file always gives the same bytes.
    for path, data in files.items():
        if not path.endswith('.png'):
            with open(os.path.join(site, path + '.gz'), 'wb') as out:
                out.write(gzip.compress(data, compresslevel=9, mtime=0))


if __name__ == '__main__':
    main()
