// The first invoice PDF of a fresh process, timed from the ask to its bytes, then the runs after it;
// shared by the cold and the warmed benchmark, each run in a process of its own.
import { construirePdfDocument } from "../pdf/pdfDocument";
import { FIRME, facture } from "../pdf/facturX.exemples";

const TOURS = Number(process.env.VESTRIO_TOURS ?? 15);

async function unPdf(): Promise<number> {
  const debut = performance.now();
  (await construirePdfDocument(FIRME, { ...facture(3), type: "facture", numero: "F2026-014", client_nom: "Atelier <Lune>" })).output(
    "arraybuffer",
  );
  return performance.now() - debut;
}

/** Prints the first PDF's time, then the median, min and max of the next runs. */
export async function mesurerPremierPdf(cas: string, preparer: () => Promise<unknown>): Promise<void> {
  const debutPreparation = performance.now();
  await preparer();
  const preparation = performance.now() - debutPreparation;
  const premier = await unPdf();
  const suivants: number[] = [];
  for (let i = 0; i < TOURS; i++) suivants.push(await unPdf());
  suivants.sort((a, b) => a - b);
  const ms = (x: number) => `${x.toFixed(1).padStart(8)} ms`;
  console.log(
    [
      `premier PDF d'une facture de 3 lignes, ${cas}`,
      `  préparation au repos   ${ms(preparation)}`,
      `  premier PDF            ${ms(premier)}`,
      `  suivants (${TOURS} tours)    ${ms(suivants[Math.floor(suivants.length / 2)])}  (${suivants[0].toFixed(1)} – ` +
        `${suivants[suivants.length - 1].toFixed(1)})`,
    ].join("\n"),
  );
}
