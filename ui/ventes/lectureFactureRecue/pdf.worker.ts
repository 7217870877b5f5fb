// The worker that scans one PDF for its embedded e-invoice, away from the window's main thread:
// it gets the file's bytes and answers the XML found, or null.
import { xmlDansPdf } from "./pdf";

const portee = self as unknown as {
  onmessage: ((evenement: MessageEvent<Uint8Array>) => void) | null;
  postMessage: (reponse: unknown) => void;
};

portee.onmessage = (evenement) => {
  void xmlDansPdf(evenement.data).then(
    (trouve) => portee.postMessage({ trouve }),
    (e: unknown) => portee.postMessage({ erreur: e instanceof Error ? e.message : String(e) }),
  );
};
