// Time to scan a 15 MiB received PDF for its embedded e-invoice: a hostile file of dictionaries
// that never close, and an ordinary one (random streams, then a Factur-X at its end), with the
// heap each read takes (median, min and max of the runs).
import { randomBytes } from "node:crypto";
import { test } from "vitest";
import { chargerPdf } from "../pdf/bibliotheque";
import { pdfFacturX } from "../pdf/exportFacture";
import { FIRME, facture } from "../pdf/facturX.exemples";
import { pdfFactice } from "../tests/pdfFactice";
import { xmlDansPdf } from "../ventes/lectureFactureRecue";

const TOURS = Number(process.env.VESTRIO_TOURS ?? 5);
const MEBI = 1 << 20;
const TAILLE = 15 * MEBI;

async function mesurer(octets: Uint8Array): Promise<{ mediane: number; min: number; max: number; tas: number }> {
  await xmlDansPdf(octets);
  const temps: number[] = [];
  let tas = 0;
  for (let i = 0; i < TOURS; i++) {
    const avant = process.memoryUsage().heapUsed;
    const debut = performance.now();
    await xmlDansPdf(octets);
    temps.push(performance.now() - debut);
    tas = Math.max(tas, process.memoryUsage().heapUsed - avant);
  }
  temps.sort((a, b) => a - b);
  return { mediane: temps[Math.floor(temps.length / 2)], min: temps[0], max: temps[temps.length - 1], tas };
}

test("lecture d'une facture reçue : PDF de 15 Mio hostile et ordinaire", async () => {
  await chargerPdf();
  const facturX = await pdfFacturX(FIRME, facture(3), null);
  const hostile = new TextEncoder().encode(`%PDF-1.7\n${"obj<<".repeat(TAILLE / 5)}`);
  const bruit = pdfFactice([
    { entrees: "/Filter /FlateDecode", donnees: randomBytes(TAILLE / 2) },
    { entrees: "", donnees: randomBytes(TAILLE / 2 - facturX.length - 512) },
  ]);
  const ordinaire = new Uint8Array(Buffer.concat([Buffer.from(bruit), Buffer.from(facturX)]));
  const lignes = [`${TOURS} tours, médiane (min – max), tas ajouté au plus`];
  for (const [cas, octets] of [
    ["hostile (obj<< sans fin)", hostile],
    ["ordinaire (Factur-X au bout)", ordinaire],
  ] as const) {
    const f = await mesurer(octets);
    lignes.push(
      `  ${cas.padEnd(30)}${(octets.length / MEBI).toFixed(1)} Mio  ${f.mediane.toFixed(0).padStart(6)} ms ` +
        ` (${f.min.toFixed(0)} – ${f.max.toFixed(0)})  ${(f.tas / MEBI).toFixed(0)} Mio`,
    );
  }
  console.log(lignes.join("\n"));
});
