// Time to build the CII XML and the Factur-X file of a one-page and a twenty-page invoice, beside the
// time of the plain invoice PDF that the Factur-X file starts from (median, min and max of the runs).
import { test } from "vitest";
import { chargerPdf } from "../pdf/bibliotheque";
import { pdfFacture } from "../pdf/facture";
import { ajouterFacturX } from "../pdf/facturX";
import { FIRME, facture } from "../pdf/facturX.exemples";
import { xmlCii } from "../ventes/cii";

const TOURS = Number(process.env.VESTRIO_TOURS ?? 15);

function mesurer(action: () => unknown): { mediane: number; min: number; max: number } {
  action();
  const temps: number[] = [];
  for (let i = 0; i < TOURS; i++) {
    const debut = performance.now();
    action();
    temps.push(performance.now() - debut);
  }
  temps.sort((a, b) => a - b);
  return { mediane: temps[Math.floor(temps.length / 2)], min: temps[0], max: temps[temps.length - 1] };
}

const ms = (x: number) => `${x.toFixed(1).padStart(8)} ms`;

test("facture électronique : CII et Factur-X à côté du PDF seul", async () => {
  await chargerPdf();
  const lignes: string[] = [`${TOURS} tours, médiane (min – max)`];
  for (const [cas, nombre] of [
    ["1 page", 3],
    ["20 pages", 470],
  ] as const) {
    const document = facture(nombre);
    const octetsPdf = () => new Uint8Array(pdfFacture(FIRME, { ...document, type: "facture" }).output("arraybuffer"));
    const entree = octetsPdf();
    const figures: [string, ReturnType<typeof mesurer>][] = [
      ["PDF seul", mesurer(octetsPdf)],
      ["XML CII", mesurer(() => xmlCii(FIRME, document, null))],
      ["mise à jour Factur-X", mesurer(() => ajouterFacturX(entree, xmlCii(FIRME, document, null), "Facture"))],
      ["Factur-X complet", mesurer(() => ajouterFacturX(octetsPdf(), xmlCii(FIRME, document, null), "Facture"))],
    ];
    lignes.push(`${cas} (${nombre} lignes, PDF de ${Math.round(entree.length / 1024)} Kio)`);
    for (const [nom, f] of figures) lignes.push(`  ${nom.padEnd(22)}${ms(f.mediane)}  (${f.min.toFixed(1)} – ${f.max.toFixed(1)})`);
  }
  console.log(lignes.join("\n"));
});
