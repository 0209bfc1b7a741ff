# Writes the rules page of the site: the rules text (UTF-8) escaped into the page template.
#   cmake -DSOURCE=regles.txt -DTEMPLATE=regles.html.in -DOUTPUT=regles.html -P rules_page.cmake
file(READ ${SOURCE} RULES)
string(REPLACE "&" "&amp;" RULES "${RULES}")
string(REPLACE "<" "&lt;" RULES "${RULES}")
string(REPLACE ">" "&gt;" RULES "${RULES}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
