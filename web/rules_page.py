#!/usr/bin/env python3
"""Writes the site's rules page from the game's own rules texts, one article per language, read
as the text is laid out for the game's pages: the first line is the title; a line in capitals is
a heading (also right after a paragraph, where a page of the game breaks); lines up to an empty
line are a paragraph; "Word   text" lines, continued by indented ones, a list of terms. The game
page opens the article of its language over the game; without scripts this page is read alone.

    rules_page.py OUTPUT LANGUAGE=TEXT...
"""
import html
import re
import sys

TITLES = {"fr": "Zantel : les règles", "en": "Zantel: the rules"}
BACK = {"fr": "Retour au jeu", "en": "Back to the game"}
TERM = re.compile(r"^(\S+) {2,}(\S.*)$")
CONTINUED = re.compile(r"^ {4,}(\S.*)$")


def escaped(words):
    return html.escape(words, quote=False)


def is_heading(line):
    return any(c.isalpha() for c in line) and line == line.upper() and not TERM.match(line)


def article(language, text):
    lines = text.splitlines()
    out = [f'<article lang="{language}">', f"<h1>{escaped(lines[0].strip())}</h1>"]
    paragraph = []
    terms = []

    def flush():
        if paragraph:
            out.append("<p>" + escaped(" ".join(paragraph)) + "</p>")
            paragraph.clear()
        if terms:
            out.append("<dl>")
            out.extend(f"<dt>{escaped(term)}</dt><dd>{escaped(' '.join(words))}</dd>" for term, words in terms)
            out.append("</dl>")
            terms.clear()

    for line in (line.rstrip() for line in lines[1:]):
        if not line:
            flush()
        elif terms and CONTINUED.match(line):
            terms[-1][1].append(CONTINUED.match(line).group(1))
        elif TERM.match(line) and not paragraph:
            terms.append([TERM.match(line).group(1), [TERM.match(line).group(2)]])
        elif is_heading(line):
            flush()
            out.append(f"<h2>{escaped(line.strip())}</h2>")
        else:
            if terms:
                flush()
            paragraph.append(line.strip())
    flush()
    out.append("</article>")
    return "\n".join(out)


def main():
    output = sys.argv[1]
    sources = [argument.split("=", 1) for argument in sys.argv[2:]]
    articles = []
    for language, source in sources:
        with open(source, encoding="utf-8") as f:
            articles.append(article(language, f.read()))
    first = sources[0][0]
    back = " · ".join(f'<a href="./" lang="{language}">{BACK[language]}</a>' for language, _ in sources)
    page = f"""<!DOCTYPE html>
<html lang="{first}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{" / ".join(TITLES[language] for language, _ in sources)}</title>
<link rel="stylesheet" href="style.css">
<link rel="icon" type="image/png" sizes="32x32" href="icons/favicon.png">
</head>
<body class="rules-alone">
<nav>{back}</nav>
{chr(10).join(articles)}
</body>
</html>
"""
    with open(output, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
