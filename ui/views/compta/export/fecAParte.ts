// The entries file made in a worker of its own, so that a year of a busy firm never holds the
// window: the page posts the books a slice at a time, each slice in a task of its own, and gathers
// the pieces of base64 the worker answers. Where the platform has no workers (the test runner),
// the file is made in place by the same steps.
import type { PeriodeJours } from "../../../ventes/finances";
import type { FirmeFec } from "./fec";
import { fecEnBase64, type FichierFec, type LivresFec } from "./fecBase64";

/** What the page posts: a slice of one table's rows, then the firm and the period to build. */
export type DemandeFec =
  | { genre: "lignes"; table: keyof LivresFec; lignes: unknown[] }
  | { genre: "construire"; entreprise: FirmeFec; periode: number | PeriodeJours };

/** What the worker answers: pieces of the file's base64 in order, then its name and rows, or its error. */
export type ReponseFec =
  { genre: "morceau"; morceau: string } | { genre: "fin"; nom: string; lignes: number } | { genre: "erreur"; message: string };

const TRANCHE = 1000;
const TABLES = ["documents", "depenses", "ventes"] as const;

export const echecFec = (detail: string) => `Le fichier FEC n'a pas pu être construit${detail ? ` : ${detail}` : ""}.`;

const tacheSuivante = () => new Promise<void>((resoudre) => setTimeout(resoudre, 0));

export async function fecAParte(entreprise: FirmeFec, livres: LivresFec, periode: number | PeriodeJours): Promise<FichierFec> {
  const firme: FirmeFec = { siret: entreprise.siret, tva_applicable: entreprise.tva_applicable };
  const jours = typeof periode === "number" ? periode : { debut: periode.debut, fin: periode.fin };
  if (typeof Worker === "undefined") {
    const morceaux: string[] = [];
    const fin = fecEnBase64(firme, livres, jours, (morceau) => morceaux.push(morceau));
    return { ...fin, base64: morceaux.join("") };
  }
  const fil = new Worker(new URL("./fec.worker.ts", import.meta.url), { type: "module" });
  let arrete = false;
  try {
    const fichier = new Promise<FichierFec>((resoudre, rejeter) => {
      const morceaux: string[] = [];
      const echouer = (detail: string) => {
        arrete = true;
        rejeter(new Error(echecFec(detail)));
      };
      fil.onmessage = ({ data }: MessageEvent<ReponseFec>) => {
        if (data.genre === "morceau") morceaux.push(data.morceau);
        else if (data.genre === "fin") resoudre({ nom: data.nom, lignes: data.lignes, base64: morceaux.join("") });
        else echouer(data.message);
      };
      fil.onerror = (evenement) => echouer(evenement.message ?? "");
      fil.onmessageerror = () => echouer("");
    });
    fichier.catch(() => undefined);
    for (const table of TABLES) {
      for (let i = 0; i < livres[table].length && !arrete; i += TRANCHE) {
        fil.postMessage({ genre: "lignes", table, lignes: livres[table].slice(i, i + TRANCHE) } satisfies DemandeFec);
        await tacheSuivante();
      }
    }
    if (!arrete) fil.postMessage({ genre: "construire", entreprise: firme, periode: jours } satisfies DemandeFec);
    return await fichier;
  } finally {
    fil.terminate();
  }
}
