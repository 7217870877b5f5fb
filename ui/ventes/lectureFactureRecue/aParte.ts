// The PDF scan run in a worker of its own, so that reading a large or hostile file never holds
// the window. Where the platform has no workers (the test runner), the scan runs in place.
import { xmlDansPdf, type XmlEmbarque } from "./pdf";

type Reponse = { trouve: XmlEmbarque | null } | { erreur: string };

export function xmlDansPdfAParte(octets: Uint8Array): Promise<XmlEmbarque | null> {
  if (typeof Worker === "undefined") return xmlDansPdf(octets);
  return new Promise((resoudre, rejeter) => {
    const fil = new Worker(new URL("./pdf.worker.ts", import.meta.url), { type: "module" });
    fil.onmessage = (evenement: MessageEvent<Reponse>) => {
      fil.terminate();
      const reponse = evenement.data;
      if ("erreur" in reponse) rejeter(new Error(reponse.erreur));
      else resoudre(reponse.trouve);
    };
    fil.onerror = (evenement) => {
      fil.terminate();
      rejeter(new Error(evenement.message || "Lecture du PDF impossible."));
    };
    fil.postMessage(octets);
  });
}
