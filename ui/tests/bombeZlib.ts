// Test helper: a zlib stream that inflates to a head followed by gigabytes of one byte, built in
// milliseconds from one independent deflate block of a mebibyte repeated (full flushes make each
// copy stand alone) and a checksum computed in closed form.
import { constants, deflateRawSync } from "node:zlib";

const MEBI = 1 << 20;
const MOD_ADLER = 65521n;

function adler32(tete: Buffer, longueur: bigint, octet: number): number {
  let a = 1n;
  let b = 0n;
  for (const c of tete) {
    a = (a + BigInt(c)) % MOD_ADLER;
    b = (b + a) % MOD_ADLER;
  }
  const v = BigInt(octet);
  const bFin = (b + longueur * a + (v * longueur * (longueur + 1n)) / 2n) % MOD_ADLER;
  const aFin = (a + longueur * v) % MOD_ADLER;
  return Number((bFin << 16n) | aFin);
}

/** zlib data inflating to `tete` then `mebioctets` MiB of `octet`. */
export function bombeZlib(tete: string, mebioctets: number, octet: number): Buffer {
  const brutTete = Buffer.from(tete, "utf8");
  const vidange = { finishFlush: constants.Z_FULL_FLUSH, level: 9 };
  const blocTete = deflateRawSync(brutTete, vidange);
  const bloc = deflateRawSync(Buffer.alloc(MEBI, octet), vidange);
  const fin = Buffer.from([0x03, 0x00]);
  const somme = Buffer.alloc(4);
  somme.writeUInt32BE(adler32(brutTete, BigInt(mebioctets) * BigInt(MEBI), octet));
  return Buffer.concat([Buffer.from([0x78, 0xda]), blocTete, ...Array<Buffer>(mebioctets).fill(bloc), fin, somme]);
}
