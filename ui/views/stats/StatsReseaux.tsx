// The networks view: the period picker, the tabs of the networks, and the view of all of them or of one.
import { useState } from "react";
import { Bouton, Carte, Onglets, Page, Squelette, Vide, useAction, useContexte } from "../../kit";
import { RESEAUX_SOCIAUX } from "../../kit/reseaux";
import { appelConnexions } from "../connexions/donnees";
import { ChoixPeriode } from "../graphique/ChoixPeriode";
import { usePeriode } from "../graphique/usePeriode";
import { FenetreReleve, type ReleveOuvert } from "./FenetreReleve";
import { integrationDe, useLecturesReseaux } from "./lecturesReseaux";
import { nomReseau } from "./regles";
import { VueTousReseaux } from "./VueTousReseaux";
import { VueUnReseau } from "./VueUnReseau";
import styles from "./stats.module.css";

const TEXTE_VIDE =
  "Branche ton compte (Réglages › Connexions) ou note tes chiffres à la main, une fois par " +
  "semaine : les courbes se dessinent toutes seules.";
const TEXTE_VIDE_X = "Les chiffres de X sont payants : note-les ici à la main, une fois par semaine.";

export function StatsReseaux({ titre }: { titre: string }) {
  const { entreprise, aller } = useContexte();
  const [periode, setPeriode] = usePeriode("30j");
  const l = useLecturesReseaux(periode);
  const [choix, setChoix] = useState<string | null>(null);
  const [releve, setReleve] = useState<ReleveOuvert | null>(null);
  const { enCours: synchro, agir } = useAction();

  const onglet = choix ?? (l.avecDonnees.length > 1 ? "tous" : (l.avecDonnees[0] ?? "instagram"));
  const concret = onglet === "tous" ? (l.avecDonnees[0] ?? "instagram") : onglet;
  const seul = onglet !== "tous";
  const sansDonnees = l.avecDonnees.length === 0 || (seul && !l.avecDonnees.includes(concret));

  async function mettreAJour() {
    if (!entreprise) return;
    await agir(
      () => appelConnexions({ action: "synchroniser", entreprise: entreprise.id, type: integrationDe(concret) }),
      "Chiffres à jour",
    );
  }

  const noter = (
    <Bouton variante="principal" icone="plus" onClick={() => setReleve({ reseau: concret })}>
      Noter un relevé
    </Bouton>
  );
  const actions = (
    <>
      <ChoixPeriode valeur={periode} onChange={setPeriode} />
      {seul && l.integre(concret) && (
        <Bouton icone="echange" disabled={synchro} onClick={mettreAJour}>
          {synchro ? "Mise à jour…" : "Mettre à jour"}
        </Bouton>
      )}
      {seul && !l.integre(concret) && concret !== "x" && !l.avecDonnees.includes(concret) && (
        <Bouton icone="lien" onClick={() => aller("connexions")}>{`Connecter ${nomReseau(concret)}`}</Bouton>
      )}
      {noter}
    </>
  );
  const onglets = [{ id: "tous", nom: "Tous les réseaux" }, ...RESEAUX_SOCIAUX.map((r) => ({ id: r.id, nom: r.nom }))];

  return (
    <Page titre={titre} actions={actions} classe={styles.page}>
      <Onglets valeur={onglet} options={onglets} onChange={setChoix} />
      {!l.charge ? (
        <>
          <Squelette type="chiffres" lignes={4} />
          <Squelette type="tableau" />
        </>
      ) : sansDonnees ? (
        <Carte>
          <Vide
            icone="stats"
            titre={seul ? `Pas encore de chiffres ${nomReseau(concret)}` : "Pas encore de chiffres de tes réseaux"}
            texte={seul && concret === "x" ? TEXTE_VIDE_X : TEXTE_VIDE}
            action={noter}
          />
        </Carte>
      ) : seul ? (
        <VueUnReseau l={l} reseau={concret} periode={periode} onReleve={(r) => setReleve({ releve: r })} />
      ) : (
        <VueTousReseaux l={l} periode={periode} choisir={setChoix} />
      )}
      {releve && <FenetreReleve ouvert={releve} onFermer={() => setReleve(null)} />}
    </Page>
  );
}
