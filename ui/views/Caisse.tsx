// The register page: the register screen, the day view or the closures, as the tab asks, each with
// the button that closes the day.
import { useState } from "react";
import { Bouton, Page, useContexte } from "../kit";
import { CloturerCaisse, Clotures, DetailCloture } from "./caisse/Clotures";
import { useCaisse, type Cloture } from "./caisse/donnees";
import { Encaisser } from "./caisse/Encaisser";
import { Journee } from "./caisse/Journee";

export default function PageCaisse({ ouvrir }: { ouvrir?: string }) {
  const { entreprise } = useContexte();
  const caisse = useCaisse(entreprise?.id ?? null);
  const [cloturer, setCloturer] = useState(false);
  const [ouverte, setOuverte] = useState<Cloture | null>(null);
  if (!entreprise) return null;
  const e = entreprise.id;
  const avecTva = entreprise.tva_applicable !== false;
  const vue = ouvrir === "jour" || ouvrir === "clotures" ? ouvrir : "encaisser";
  const bouton = (
    <Bouton variante={vue === "clotures" ? "principal" : "normal"} icone={vue === "clotures" ? "check" : undefined} onClick={() => setCloturer(true)}>
      Clôturer la caisse
    </Bouton>
  );
  return (
    <Page titre={vue === "clotures" ? "Clôtures" : vue === "jour" ? "Aujourd'hui" : "Caisse"} classe="page-caisse" actions={bouton}>
      {vue === "encaisser" && <Encaisser e={e} avecTva={avecTva} />}
      {vue === "jour" && <Journee e={e} avecTva={avecTva} fond={caisse.derniereZ?.fond_suivant ?? null} />}
      {vue === "clotures" && <Clotures e={e} caisse={caisse} onOuvrir={setOuverte} />}
      {cloturer && (
        <CloturerCaisse e={e} caisse={caisse} onFermer={() => setCloturer(false)}
          onCloture={(c) => { setCloturer(false); setOuverte(c); }} />
      )}
      {ouverte && <DetailCloture cloture={ouverte} onFermer={() => setOuverte(null)} />}
    </Page>
  );
}
