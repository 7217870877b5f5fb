// The automatic review requests: every five minutes and on each change, the visits to ask about
// are mailed one after the other from the firm's first mailbox, at most 20 at a time, one batch at
// a time in this window; the service's unique key keeps two computers from asking twice. Mounted
// for every firm, it reads the loyalty settings only, and the customers and visits only while
// automatic requests are on and a mailbox is connected here.
import { useEffect, useState } from "react";
import { useBoiteMail } from "../../donnees/boitesMail";
import { useContexte } from "../../kit";
import { candidatsAvis } from "./etats";
import { envoyerFidelite, SERVICE } from "./ecritures";
import { MODELES_FIDELITE, remplirFidelite, type FirmeFidelite } from "./regles";
import { useFidelite, useReglagesFidelite } from "./useFidelite";

const TIC_MS = 300_000;
let lotEnCours = false;

export function EnvoiAutoAvis() {
  const { entreprise } = useContexte();
  const { reglages: r, configure } = useReglagesFidelite(entreprise?.id);
  const { compte, cle } = useBoiteMail(useContexte().entreprise?.slug);
  const actif = configure && r.avis_auto && Boolean(r.avis_auto_depuis) && Boolean(r.lien_avis) && Boolean(compte) && Boolean(cle);
  return actif ? <EnvoiAvis /> : null;
}

function EnvoiAvis() {
  const { entreprise } = useContexte();
  const d = useFidelite();
  const { compte, cle } = useBoiteMail(useContexte().entreprise?.slug);
  const [tic, setTic] = useState(0);
  useEffect(() => {
    const t = setInterval(() => setTic((n) => n + 1), TIC_MS);
    return () => clearInterval(t);
  }, []);

  useEffect(() => {
    const r = d.reglages;
    if (!entreprise || !d.charge || !d.configure || !r.avis_auto || !r.avis_auto_depuis || !r.lien_avis || !compte || !cle || lotEnCours)
      return;
    const candidats = candidatsAvis([...d.fiches.values()], d.envois, r, (f) => d.accord(f.c, f));
    if (candidats.length === 0) return;
    lotEnCours = true;
    const firme = entreprise as unknown as FirmeFidelite & { id: string };
    void (async () => {
      try {
        for (const { f, passage } of candidats) {
          const remplir = (t: string) => remplirFidelite(t, f, r, d.reservationActive, firme, SERVICE);
          await envoyerFidelite({
            entreprise: firme,
            boite: cle,
            f,
            type: "avis",
            objet: remplir(r.avis_objet || MODELES_FIDELITE.avis.objet),
            texte: remplir(r.avis_texte || MODELES_FIDELITE.avis.texte),
            origine: passage.origine,
            auto: true,
          }).catch(() => undefined);
        }
      } finally {
        lotEnCours = false;
      }
    })();
  }, [tic, d, compte, cle, entreprise]);

  return null;
}
