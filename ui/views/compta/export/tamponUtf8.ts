// Text written straight as UTF-8 bytes into one reused buffer, handed on a piece at a time once it
// holds `taille` bytes: a large file is made without a string or an array per line. Lone surrogates
// become U+FFFD, as TextEncoder writes them.

/** Gets each full piece; the bytes are only valid until it returns. */
export type SortieOctets = (octets: Uint8Array) => void;

export function tamponUtf8(sortie: SortieOctets, taille = 1 << 18) {
  let octets = new Uint8Array(taille + 1024);
  let n = 0;

  const place = (k: number) => {
    if (n + k <= octets.length) return;
    const plus = new Uint8Array(Math.max(octets.length * 2, n + k));
    plus.set(octets.subarray(0, n));
    octets = plus;
  };
  const ecrire = (texte: string) => {
    place(texte.length * 3);
    const o = octets;
    for (let i = 0; i < texte.length; i++) {
      let c = texte.charCodeAt(i);
      if (c < 0x80) {
        o[n++] = c;
      } else if (c < 0x800) {
        o[n++] = 0xc0 | (c >> 6);
        o[n++] = 0x80 | (c & 0x3f);
      } else {
        if (c >= 0xd800 && c < 0xdc00 && i + 1 < texte.length) {
          const bas = texte.charCodeAt(i + 1);
          if (bas >= 0xdc00 && bas < 0xe000) {
            const point = 0x10000 + ((c - 0xd800) << 10) + (bas - 0xdc00);
            o[n++] = 0xf0 | (point >> 18);
            o[n++] = 0x80 | ((point >> 12) & 0x3f);
            o[n++] = 0x80 | ((point >> 6) & 0x3f);
            o[n++] = 0x80 | (point & 0x3f);
            i++;
            continue;
          }
        }
        if (c >= 0xd800 && c < 0xe000) c = 0xfffd;
        o[n++] = 0xe0 | (c >> 12);
        o[n++] = 0x80 | ((c >> 6) & 0x3f);
        o[n++] = 0x80 | (c & 0x3f);
      }
    }
  };
  const vider = () => {
    if (n) sortie(octets.subarray(0, n));
    n = 0;
  };
  const suite = () => {
    if (n >= taille) vider();
  };
  return { ecrire, suite, vider };
}
