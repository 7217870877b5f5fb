// The register page: the register screen, the day view or the closures, as the tab asks, each with
// the button that closes the day.
import { useState } from "react";
import { Bouton, Page, useContexte, useJourCourant } from "../kit";
import { CloturerCaisse, Clotures, DetailCloture, MenuClotures } from "./caisse/Clotures";
import { useCaisse, type Cloture, type Verification } from "./caisse/donnees";
import { Encaisser } from "./caisse/Encaisser";
import { ChoixJour, Journee, titreJour } from "./caisse/Journee";

export default function PageCaisse({ ouvrir }: { ouvrir?: string }) {
  const { entreprise } = useContexte();
  const caisse = useCaisse(entreprise?.id ?? null);
  const [cloturer, setCloturer] = useState(false);
  const [ouverte, setOuverte] = useState<Cloture | null>(null);
  // The day view follows today, past midnight too, until another day is chosen.
  const aujourdhui = useJourCourant();
  const [jourChoisi, setJourChoisi] = useState<string | null>(null);
  const jour = jourChoisi ?? aujourdhui;
  const [verification, setVerification] = useState<Verification | null>(null);
  if (!entreprise) return null;
  const e = entreprise.id;
  const avecTva = entreprise.tva_applicable !== false;
  const vue = ouvrir === "jour" || ouvrir === "clotures" ? ouvrir : "encaisser";
  const actions = (
    <>
      {vue === "jour" && <ChoixJour jour={jour} aujourdhui={aujourdhui} onJour={(j) => setJourChoisi(j === aujourdhui ? null : j)} />}
      {vue === "clotures" && <MenuClotures e={e} onVerifie={setVerification} />}
      <Bouton
        variante={vue === "clotures" ? "principal" : "normal"}
        icone={vue === "clotures" ? "check" : undefined}
        onClick={() => setCloturer(true)}
      >
        Clôturer la caisse
      </Bouton>
    </>
  );
  return (
    <Page
      titre={vue === "clotures" ? "Clôtures" : vue === "jour" ? titreJour(jour, aujourdhui) : "Caisse"}
      classe="page-caisse"
      actions={actions}
    >
      {vue === "encaisser" && <Encaisser e={e} avecTva={avecTva} stripe={caisse.stripe} />}
      {vue === "jour" && (
        <Journee e={e} avecTva={avecTva} jour={jour} aujourdhui={aujourdhui} fond={caisse.derniereZ?.fond_suivant ?? null} />
      )}
      {vue === "clotures" && (
        <Clotures caisse={caisse} onOuvrir={setOuverte} verification={verification} onFermerVerification={() => setVerification(null)} />
      )}
      {cloturer && (
        <CloturerCaisse
          e={e}
          caisse={caisse}
          onFermer={() => setCloturer(false)}
          onCloture={(c) => {
            setCloturer(false);
            setOuverte(c);
          }}
        />
      )}
      {ouverte && <DetailCloture cloture={ouverte} onFermer={() => setOuverte(null)} />}
    </Page>
  );
}
