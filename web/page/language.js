// The page's language, and the rules in it over the running game. The language is ?lang=fr or
// ?lang=en in the address for one visit, else the player's last choice, else the browser's
// (French when its first language is French, English otherwise). It lives in one place, the
// lang attribute of <html>: elements with data-fr and data-en show the text of the language,
// data-fr-label and data-en-label give their accessible name, and the page's other parts hear
// of a switch through the "zantel-language" event. The rules open in a dialog over the game,
// which goes on exactly where it was underneath. A module of its own, needing no other, loaded
// first: it runs as soon as the page is parsed, so that the page shows in its language before
// the rest of its code has come.
export const pageLanguage = (function () {
  const kept = 'zantel.language';
  const languages = ['fr', 'en'];
  const html = document.documentElement;
  const dialog = document.getElementById('rules-panel');
  const rulesText = document.getElementById('rules-text');
  const rulesLink = document.getElementById('rules');
  let rules = null;  // the rules page's articles, once fetched

  function chosen() {
    const asked = new URLSearchParams(location.search).get('lang');
    if (languages.includes(asked)) return asked;
    try {
      const last = localStorage.getItem(kept);
      if (languages.includes(last)) return last;
    } catch (error) {
      // Storage refused: the browser's language.
    }
    const first = (navigator.languages && navigator.languages[0]) || navigator.language || '';
    return first.toLowerCase().startsWith('fr') ? 'fr' : 'en';
  }

  function show(language) {
    html.lang = language;
    for (const element of document.querySelectorAll('[data-fr]')) element.textContent = element.dataset[language];
    for (const element of document.querySelectorAll('[data-fr-label]'))
      element.setAttribute('aria-label', element.dataset[language + 'Label']);
    for (const button of document.querySelectorAll('button[data-language]'))
      button.setAttribute('aria-pressed', String(button.dataset.language === language));
    if (rules) for (const article of rules) article.hidden = article.lang !== language;
  }

  // A switch is kept for the next visits; where the address names a language, or the storage
  // is refused, the address is changed too, so that a reload keeps it.
  function choose(language) {
    if (language === html.lang) return;
    let stored = false;
    try {
      localStorage.setItem(kept, language);
      stored = true;
    } catch (error) {
      // Not kept: the address holds it.
    }
    const address = new URL(location.href);
    if (!stored || address.searchParams.has('lang')) {
      address.searchParams.set('lang', language);
      history.replaceState(history.state, '', address);
    }
    show(language);
    window.dispatchEvent(new CustomEvent('zantel-language', {detail: language}));
  }

  async function openRules(event) {
    event.preventDefault();
    dialog.showModal();
    if (rules) return;
    try {
      const response = await fetch(rulesLink.getAttribute('href'));
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      const page = new DOMParser().parseFromString(await response.text(), 'text/html');
      rules = [...page.querySelectorAll('article')];
      rulesText.replaceChildren(...rules);
    } catch (error) {
      const line = document.createElement('p');
      line.dataset.fr = 'Les règles ne peuvent pas être chargées ; rechargez la page.';
      line.dataset.en = 'The rules cannot be loaded; reload the page.';
      rulesText.replaceChildren(line);
    }
    show(html.lang);
  }

  for (const button of document.querySelectorAll('button[data-language]'))
    button.addEventListener('click', () => choose(button.dataset.language));
  rulesLink.addEventListener('click', openRules);
  // Back to the game where it was: the keys go to it again.
  dialog.addEventListener('close', () => document.getElementById('screen').focus({preventScroll: true}));
  show(chosen());

  // The text of the two in the page's language, for what the page writes as it runs.
  return {
    say: (french, english) => (html.lang === 'en' ? english : french),
    // Shows the text in the language of the moment, and in the other one after a switch.
    label(element, french, english) {
      element.dataset.fr = french;
      element.dataset.en = english;
      element.textContent = html.lang === 'en' ? english : french;
    },
  };
})();
