// The worker that makes the entries file away from the window's main thread: it gets the books a
// slice at a time, then the firm and the period, and answers the file's base64 a piece at a time,
// then its name and number of rows, or the error that stopped it; then it starts afresh.
import type { DemandeFec, ReponseFec } from "./fecAParte";
import { fecEnBase64, type LivresFec } from "./fecBase64";

const portee = self as unknown as {
  onmessage: ((evenement: MessageEvent<DemandeFec>) => void) | null;
  postMessage: (reponse: ReponseFec) => void;
};

const livres: LivresFec = { documents: [], depenses: [], ventes: [] };

portee.onmessage = ({ data }) => {
  if (data.genre === "lignes") {
    const table: unknown[] = livres[data.table];
    for (const ligne of data.lignes) table.push(ligne);
    return;
  }
  try {
    const fin = fecEnBase64(data.entreprise, livres, data.periode, (morceau) => portee.postMessage({ genre: "morceau", morceau }));
    portee.postMessage({ genre: "fin", ...fin });
  } catch (e) {
    portee.postMessage({ genre: "erreur", message: e instanceof Error ? e.message : String(e) });
  } finally {
    livres.documents = [];
    livres.depenses = [];
    livres.ventes = [];
  }
};
