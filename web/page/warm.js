// The title's code made ready during the notice. The browser compiles each function of the
// program the first time it runs: left to the player's first key, the functions the title
// needs would be compiled then, while the player waits for its picture. So a second copy of
// the game, with memory and files of its own and no canvas, storage or input of the player's,
// runs meanwhile from its notice to the title, ended there by a key of its own; the compiled
// code belongs to the program, which both copies share. It stays asleep on the title.
import { inputRecord } from './built.js';
import { bring } from './loading.js';

export function warmTitle(program, language) {
  let keyGiven = false;
  let brought = false;
  const key = Int32Array.from(inputRecord.fields, (field) => ({kind: inputRecord.kinds.key, key: 32})[field] | 0);
  const nothing = () => {};
  const started = window.ZantelModule({
    page: {
      nextEvent() {
        if (keyGiven) return null;
        keyGiven = true;
        return key;
      },
      // Once its files are in, its next sleep comes with the title drawn: it never wakes.
      wait(milliseconds, animationFrame, forKey, done) {
        if (!brought) setTimeout(done);
      },
      present: nothing,
      bring: (module) => bring(language, module).then(() => { brought = true; }),
      hold: (name, done) => done(null),
      store: () => Promise.resolve(),
      buttons: nothing,
      playField: nothing,
      inProgress: nothing,
      restartLosesNothing: nothing,
      recording: nothing,
      watchSpeed: 1,
      watching: nothing,
      ended: nothing,
    },
    language: language,
    print: nothing,
    printErr: nothing,
    onAbort: nothing,
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(program, imports).then((instance) => receive(instance, program), nothing);
      return {};
    },
  });
  if (started && started.catch) started.catch(nothing);
}
