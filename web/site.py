#!/usr/bin/env python3
"""Gathers the site in one folder, made afresh: each file of the game and of the page named by a
hash of its content (NAME.HASH.EXT), so that a browser or a server may keep it for as long as it
likes, and a page of one build is never handed another build's file; index.html, the service
worker's list and the modules' imports name them so. Only the addresses a player or a host knows
keep their names: index.html, sw.js, the rules page, the manifest, its icons and the link
preview's picture. The JavaScript is minified (terser), and every file but the pictures is
compressed beside it, gzip and Brotli, for the servers that send those.

    site.py SITE RECORD PAGE_FOLDER INDEX WORKER_TEMPLATE [hashed=FILE...] [plain=FILE...]
        [icon=FILE...] [loaded=NAME...] [fr=FILE...] [en=FILE...]

RECORD is the backend's input_record.def, written into the page's built.js with the hashed
names and the sizes of the files the page loads (loaded=). The data files of one language (fr=,
en=) come only to a player of that language, while the notice shows; the picture file is cut to
the bytes that language's game reads, each at its place in the file (see picture_ranges)."""
import gzip
import hashlib
import os
import re
import shutil
import subprocess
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


def picture_ranges(data, language):
    """The parts of the picture file the game reads in LANGUAGE, as (offset, length): it walks
    the six blocks (eight in English, when the two English ones are whole), reading each one's
    length word and picture header, and reads whole the pictures it shows: the six in French;
    in English the two English ones in place of the title and the lost game's picture."""
    blocks, at = [], 0
    while len(blocks) < 8 and len(data) - at >= 2:
        length = data[at] | data[at + 1] << 8
        if len(data) - at - 2 < length:
            break
        blocks.append((at, 2 + length))
        at += 2 + length
    if len(blocks) < 6:
        return [(0, len(data))]  # not a file the game takes: given whole, for it to say so
    shown = set(range(6))
    walked = 6
    if language == 'en' and len(blocks) == 8:
        shown, walked = {1, 2, 3, 4, 6, 7}, 8
    ranges = []
    for i, (start, size) in enumerate(blocks[:walked]):
        end = start + (size if i in shown else min(size, 6))
        if ranges and ranges[-1][0] + ranges[-1][1] == start:
            ranges[-1] = (ranges[-1][0], end - ranges[-1][0])
        else:
            ranges.append((start, end - start))
    return ranges


def minified(text, module):
    """JavaScript with its spaces, comments and local names shortened by terser; a module keeps
    its imports and exports by name."""
    env = dict(os.environ, NODE_PATH=':'.join(filter(None, ['/usr/share/nodejs', os.environ.get('NODE_PATH')])))
    command = ['terser', '--compress', '--mangle', '--ecma', '2020'] + (['--module'] if module else [])
    return subprocess.run(command, input=text.encode(), stdout=subprocess.PIPE, check=True, env=env).stdout


def brotli(data):
    return subprocess.run(['brotli', '--best', '--stdout', '-'], input=data, stdout=subprocess.PIPE,
                          check=True).stdout


IMPORT = re.compile(r"(\bfrom\s+)'\./([A-Za-z_]+\.js)'")


def main():
    site, record, page_folder, index, worker = sys.argv[1:6]
    lists = {'hashed': [], 'plain': [], 'icon': [], 'loaded': [], 'fr': [], 'en': []}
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
        if name.endswith('.js'):
            data = minified(data.decode('utf-8'), module=False)
        names[name] = hashed_name(name, data)
        put(names[name], data)
    # Each language's data files: the picture file cut to what the language reads, named
    # NAME-LANGUAGE; the others as they are.
    by_language = {}
    for language in ('fr', 'en'):
        by_language[language] = []
        for source in lists[language]:
            data = open(source, 'rb').read()
            name = os.path.basename(source)
            entry = {'name': name, 'from': name}
            if name.endswith('.vmx'):
                ranges = picture_ranges(data, language)
                stem, ext = name.rsplit('.', 1)
                entry['from'] = f'{stem}-{language}.{ext}'
                entry['whole'] = len(data)
                entry['ranges'] = ranges
                data = b''.join(data[offset:offset + length] for offset, length in ranges)
            if entry['from'] not in names:
                names[entry['from']] = hashed_name(entry['from'], data)
                put(names[entry['from']], data)
            by_language[language].append(entry)
    for source in lists['plain']:
        put(os.path.basename(source), open(source, 'rb').read())
    for source in lists['icon']:
        put('icons/' + os.path.basename(source), open(source, 'rb').read())

    # The page's modules, each after those it imports, named once their imports are.
    fetched = lists['loaded'] + sorted({e['from'] for entries in by_language.values() for e in entries})
    loaded = ', '.join(f"'{name}': Object.freeze({{url: '{names[name]}', size: {len(files[names[name]])}}})"
                       for name in fetched)

    def language_entry(entry):
        place = ''
        if 'ranges' in entry:
            place = (f", whole: {entry['whole']}, ranges: Object.freeze(["
                     + ', '.join(f'[{offset}, {length}]' for offset, length in entry['ranges']) + '])')
        return f"Object.freeze({{name: '{entry['name']}', from: '{entry['from']}'{place}}})"
    languages = ', '.join(f"{language}: Object.freeze([{', '.join(language_entry(e) for e in entries)}])"
                          for language, entries in by_language.items())
    sources = {'built.js': record_module(record) + "// The files the page loads, each by its own name: "
               "its name in the site and its size.\nexport const siteFiles = Object.freeze({" + loaded + "});\n"
               "// The data files of each language, by the name the game reads: the file in the site that "
               "holds it,\n// and for a file cut to what the language reads, its whole size and where each "
               "part goes.\nexport const languageFiles = Object.freeze({" + languages + "});\n"}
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
            text = minified(IMPORT.sub(lambda m: f"{m[1]}'./{names[m[2]]}'", sources[name]), module=True)
            names[name] = hashed_name(name, text)
            put(names[name], text)
            modules.append(name)

    page = open(index, encoding='utf-8').read()
    preloads = '\n'.join(f'<link rel="modulepreload" href="{names[name]}">' for name in modules)
    page = page.replace('<!-- @MODULES@ -->', preloads)
    for name, hashed in names.items():
        page = page.replace(f'"{name}"', f'"{hashed}"')
    put('index.html', page.encode())

    # The service worker keeps every file but the pictures a page never shows: the link preview's
    # and the manifest's large icons, which only an install fetches (the browser keeps its own
    # copy of an installed app's icons); under the build's name: a hash of them all, so that any
    # change makes a new cache.
    kept = sorted(path for path in files if path not in ('preview.png', 'icons/icon-512.png', 'icons/icon-maskable-512.png'))
    listing = ''.join(f'{path} {hashlib.sha256(files[path]).hexdigest()}\n' for path in kept)
    build = hashlib.sha256(listing.encode()).hexdigest()[:16]
    template = open(worker, encoding='utf-8').read()
    hashes = ', '.join(f"'{path}': '{hashlib.sha256(files[path]).hexdigest()}'" for path in kept)
    own = ', '.join(f"{language}: [{', '.join(repr(names[e['from']]) for e in entries)}]"
                    for language, entries in by_language.items())
    put('sw.js', template.replace('@BUILD@', build).replace('@FILE_HASHES@', hashes)
        .replace('@LANGUAGE_FILES@', own).encode())

    # A fixed time in the gzip header, so that the same file always gives the same bytes.
    for path, data in files.items():
        if not path.endswith('.png'):
            with open(os.path.join(site, path + '.gz'), 'wb') as out:
                out.write(gzip.compress(data, compresslevel=9, mtime=0))
            with open(os.path.join(site, path + '.br'), 'wb') as out:
                out.write(brotli(data))


if __name__ == '__main__':
    main()
