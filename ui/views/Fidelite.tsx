// The loyalty page: the card, the review requests, the win-back reminders and the journal, with
// the customer's drawer, the send window and the settings. It mounts one more automatic sender.
import { useState } from "react";
import { Bouton, Carte, Page, Squelette, useContexte } from "../kit";
import { EnvoiAutoAvis } from "./fidelite/EnvoiAutoAvis";
import { EnvoiFidelite } from "./fidelite/EnvoiFidelite";
import { regleCarte } from "./fidelite/etats";
import { OngletCarte } from "./fidelite/OngletCarte";
import { aDemander, aRelancer, OngletAvis, OngletRetour } from "./fidelite/OngletsDemandes";
import { OngletJournal } from "./fidelite/OngletJournal";
import { LienAvis, ReglagesFidelite } from "./fidelite/ReglagesFidelite";
import { TiroirFidelite } from "./fidelite/TiroirFidelite";
import type { FicheFidelite } from "./fidelite/regles";
import { useFidelite } from "./fidelite/useFidelite";
import styles from "./fidelite/fidelite.module.css";

export { EnvoiAutoAvis };

const ONGLETS_FIDELITE = ["carte", "avis", "retour", "journal"] as const;
type Onglet = (typeof ONGLETS_FIDELITE)[number];

function Demarrage({ onReglages }: { onReglages: () => void }) {
  const { aller } = useContexte();
  return (
    <div className={styles.demarrage}>
      <Carte titre="1. Choisis ta règle">
        <p>Par passages (« 10 passages = 1 offert ») ou par points sur ce que le client dépense.</p>
        <Bouton variante="principal" onClick={onReglages}>
          Régler la carte
        </Bouton>
      </Carte>
      <Carte titre="2. Relie tes clients">
        <p>Les points se comptent tout seuls : rendez-vous passés en « Venu » et ventes reliées à un client.</p>
        <Bouton onClick={() => aller("rdv")}>Ouvrir les rendez-vous</Bouton>
      </Carte>
      <Carte titre="3. Récompense">
        <p>Quand un client a assez, il apparaît ici avec « Utiliser la récompense ». Tout est noté dans le journal.</p>
        <Bouton onClick={() => aller("contacts")}>Voir mes clients</Bouton>
      </Carte>
    </div>
  );
}

export default function Fidelite({ ouvrir }: { ouvrir?: string }) {
  const { entreprise, admin } = useContexte();
  const d = useFidelite();
  const [reglages, setReglages] = useState(false);
  const [ouverte, setOuverte] = useState<string | null>(null);
  const [envoi, setEnvoi] = useState<{ type: "avis" | "retour"; fiches: FicheFidelite[] } | null>(null);
  const onglet: Onglet = (ONGLETS_FIDELITE as readonly string[]).includes(ouvrir ?? "") ? (ouvrir as Onglet) : "carte";
  if (!entreprise) return null;
  const r = d.reglages;
  const avecFiches = d.fiches.size > 0;
  const demander = aDemander(d);
  const relancer = aRelancer(d);
  const ouvrirFiche = (f: FicheFidelite) => setOuverte(f.c.id);
  const fiche = ouverte ? d.fiches.get(ouverte) : undefined;

  const actions = (
    <>
      <Bouton icone="reglages" variante={!d.configure && admin && avecFiches ? "principal" : "normal"} onClick={() => setReglages(true)}>
        Réglages
      </Bouton>
      {onglet === "avis" && avecFiches && (
        <Bouton
          variante="principal"
          icone="envoyer"
          disabled={!demander.length || !r.lien_avis}
          onClick={() => setEnvoi({ type: "avis", fiches: demander })}
        >
          {demander.length ? `Demander ${demander.length} avis` : "Demander des avis"}
        </Bouton>
      )}
      {onglet === "retour" && avecFiches && (
        <Bouton
          variante="principal"
          icone="envoyer"
          disabled={!relancer.length}
          onClick={() => setEnvoi({ type: "retour", fiches: relancer })}
        >
          {relancer.length ? `Relancer ${relancer.length} client${relancer.length > 1 ? "s" : ""}` : "Relancer"}
        </Bouton>
      )}
    </>
  );

  let contenu;
  if (!d.charge) contenu = <Squelette type="tableau" />;
  else if (!avecFiches && onglet !== "journal")
    contenu = (
      <>
        {onglet === "avis" && !r.lien_avis && <LienAvis />}
        <Demarrage onReglages={() => setReglages(true)} />
      </>
    );
  else if (onglet === "carte") contenu = <OngletCarte d={d} entrepriseId={entreprise.id} onOuvrir={ouvrirFiche} />;
  else if (onglet === "avis")
    contenu = (
      <>
        {!r.lien_avis && <LienAvis />}
        <OngletAvis d={d} onEnvoyer={(fiches) => setEnvoi({ type: "avis", fiches })} onReglages={() => setReglages(true)} />
      </>
    );
  else if (onglet === "retour") contenu = <OngletRetour d={d} onEnvoyer={(fiches) => setEnvoi({ type: "retour", fiches })} />;
  else contenu = <OngletJournal d={d} onOuvrir={ouvrirFiche} />;

  return (
    <Page titre="Fidélité" sous={d.configure ? regleCarte(r) : undefined} actions={actions} classe="fidelite">
      <EnvoiAutoAvis />
      {contenu}
      {fiche && <TiroirFidelite f={fiche} d={d} onFermer={() => setOuverte(null)} />}
      {envoi && envoi.fiches.length > 0 && <EnvoiFidelite type={envoi.type} fiches={envoi.fiches} d={d} onFermer={() => setEnvoi(null)} />}
      {reglages && <ReglagesFidelite reglages={r} onFermer={() => setReglages(false)} />}
    </Page>
  );
}
