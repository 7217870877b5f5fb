// Windows-1252, the encoding of a spreadsheet saved as CSV by Excel on a French Windows, decoded
// here rather than by the runtime, whose tables differ. It is Latin-1 except for 0x80–0x9F; the five
// bytes of that range it leaves undefined stand for the control characters of the same number, as
// web browsers decode them.
const HUIT_A_NEUF = [
  0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f, 0x0090,
  0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178,
];

const MORCEAU = 8192;

export function decoderWindows1252(octets: Uint8Array): string {
  const morceaux: string[] = [];
  for (let debut = 0; debut < octets.length; debut += MORCEAU) {
    const codes = Array.from(octets.subarray(debut, debut + MORCEAU), (o) => (o >= 0x80 && o <= 0x9f ? HUIT_A_NEUF[o - 0x80] : o));
    morceaux.push(String.fromCharCode(...codes));
  }
  return morceaux.join("");
}
