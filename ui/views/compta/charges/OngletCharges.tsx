// The fixed-charges tab: what the charges cost a month and a year, the next one due, those whose
// amount must be checked, the bank debits that come back every month, and the table of charges.
import { useEffect, useMemo, useRef, useState } from "react";
import {
  agirAvecToast,
  Badge,
  Bouton,
  Carte,
  Cellule,
  dateCourte,
  formaterEuros,
  lireNombre,
  LigneStats,
  Squelette,
  Tableau,
  useContexte,
  useJourCourant,
  Vide,
  majuscule,
  texteCompte,
  type Colonne,
  type FiltreTableau,
} from "../../../kit";
import { arrondiCents } from "../../../ventes/finances";
import { chargeActive, prochaineEcheanceCharge, RYTHMES_CHARGE, type ChargeFixe, type MouvementBanque } from "../../../ventes/depenses";
import { DateTuile } from "../affichage";
import { ajouterPrelevement } from "../depenses/ecritures";
import { detecterPrelevements, ignorerPrelevement, prelevementsIgnores, type PrelevementDetecte } from "./prelevements";
import { EditeurCharge } from "./EditeurCharge";
import styles from "../depenses/depenses.module.css";

const DIVISEUR: Record<string, number> = { mensuelle: 1, trimestrielle: 3, annuelle: 12 };

interface LigneCharge extends ChargeFixe {
  prochaine: Date | null;
}

const COLONNES: Colonne<LigneCharge>[] = [
  {
    titre: "Charge",
    rendu: (c) => <Cellule titre={c.libelle} sous={c.categorie || undefined} />,
    tri: (c) => c.libelle.toLowerCase(),
    export: (c) => c.libelle,
  },
  { titre: "Fournisseur", rendu: (c) => c.fournisseur || "—", tri: (c) => c.fournisseur ?? "", export: (c) => c.fournisseur ?? "" },
  {
    titre: "Rythme",
    rendu: (c) => majuscule(RYTHMES_CHARGE[c.frequence] ?? c.frequence),
    tri: (c) => c.frequence,
    export: (c) => c.frequence,
  },
  {
    titre: "Prochaine",
    rendu: (c) => (c.prochaine ? dateCourte(c.prochaine) : <Badge>Terminée</Badge>),
    tri: (c) => c.prochaine?.getTime() ?? Number.MAX_SAFE_INTEGER,
    export: (c) => (c.prochaine ? c.prochaine.toISOString().slice(0, 10) : "Terminée"),
  },
  { titre: "", rendu: (c) => (c.a_verifier ? <Badge ton="orange">À vérifier</Badge> : null), tri: (c) => Boolean(c.a_verifier) },
  {
    titre: "Montant",
    nombre: true,
    rendu: (c) => formaterEuros(lireNombre(c.montant_ttc)),
    tri: (c) => lireNombre(c.montant_ttc),
    export: (c) => lireNombre(c.montant_ttc),
  },
];

const FILTRES: FiltreTableau<LigneCharge>[] = [
  { id: "mensuelle", nom: "Mensuelles", test: (c) => c.frequence === "mensuelle" && c.prochaine !== null },
  { id: "trimestrielle", nom: "Trimestrielles", test: (c) => c.frequence === "trimestrielle" && c.prochaine !== null },
  { id: "annuelle", nom: "Annuelles", test: (c) => c.frequence === "annuelle" && c.prochaine !== null },
  { id: "verifier", nom: "À vérifier", test: (c) => Boolean(c.a_verifier) },
  { id: "terminees", nom: "Terminées", test: (c) => c.prochaine === null },
];

export function OngletCharges({
  charges,
  mouvements,
  charge,
  nouvelle,
}: {
  charges: ChargeFixe[];
  mouvements: MouvementBanque[];
  charge: boolean;
  nouvelle: number;
}) {
  const { entreprise } = useContexte();
  const [ouverte, setOuverte] = useState<Partial<ChargeFixe> | null | undefined>(undefined);
  const [ignores, setIgnores] = useState(prelevementsIgnores);
  // Only a press of "Nouvelle charge fixe" while the tab is shown opens the form, not coming back to the tab.
  const vu = useRef(nouvelle);
  useEffect(() => {
    if (nouvelle > vu.current) setOuverte(null);
    vu.current = nouvelle;
  }, [nouvelle]);

  // The service makes every due date up to today into an expense when the tab is shown: the next one is after today.
  const jour = useJourCourant();
  const lignes = useMemo<LigneCharge[]>(() => {
    const finDuJour = new Date(`${jour}T23:59:59.999`);
    return [...charges]
      .sort((a, b) => a.libelle.localeCompare(b.libelle, "fr"))
      .map((c) => ({ ...c, prochaine: prochaineEcheanceCharge(c, finDuJour) }));
  }, [charges, jour]);
  const detectes = useMemo(
    () => detecterPrelevements(mouvements, charges).filter((p) => !ignores.includes(p.cle)),
    [mouvements, charges, ignores],
  );

  const actives = lignes.filter((c) => chargeActive(c));
  const parMois = arrondiCents(
    actives.reduce((t, c) => t + (DIVISEUR[c.frequence] ? lireNombre(c.montant_ttc) / DIVISEUR[c.frequence] : 0), 0),
  );
  const prochaine = actives.filter((c) => c.prochaine).sort((a, b) => (a.prochaine as Date).getTime() - (b.prochaine as Date).getTime())[0];
  const aVerifier = actives.filter((c) => c.a_verifier);

  const ajouter = async (p: PrelevementDetecte) => {
    if (!entreprise) return;
    await agirAvecToast(
      () => ajouterPrelevement(entreprise.id, p),
      (debut) => `${p.libelle} ajoutée : prochaine le ${dateCourte(debut)}`,
    );
  };
  const ignorer = (p: PrelevementDetecte) => {
    ignorerPrelevement(p.cle);
    setIgnores((l) => [...l, p.cle]);
  };

  const carteDetections = detectes.length > 0 && (
    <Carte titre="Prélèvements qui reviennent chaque mois" actions={<Badge ton="accent">{detectes.length}</Badge>}>
      <ul className={styles.detections}>
        {detectes.map((p) => (
          <li key={p.cle} className={styles.detection}>
            <DateTuile d={p.derniere} />
            <span className={styles.detectionTextes}>
              <strong>{p.libelle}</strong>
              <span className="doux">{`vu ${p.fois} fois dans la banque · dernier le ${dateCourte(p.derniere)}`}</span>
            </span>
            <strong>{formaterEuros(p.montant)}</strong>
            <Bouton variante="discret" onClick={() => ignorer(p)}>
              Ignorer
            </Bouton>
            <Bouton icone="plus" onClick={() => void ajouter(p)}>
              Ajouter
            </Bouton>
          </li>
        ))}
      </ul>
    </Carte>
  );

  let corps;
  if (!charge)
    corps = (
      <>
        <Squelette type="chiffres" lignes={4} />
        <Squelette type="tableau" />
      </>
    );
  else if (lignes.length === 0) {
    corps = (
      <>
        {carteDetections}
        <Carte>
          <Vide
            icone="horloge"
            titre="Aucune charge fixe"
            texte={
              detectes.length
                ? "Ajoute en un clic les prélèvements repérés dans ta banque, ou une charge à la main."
                : "Abonnements, loyer, assurance : ajoute-les une fois, la dépense se crée toute seule à chaque échéance."
            }
            action={
              <Bouton variante="principal" icone="plus" onClick={() => setOuverte(null)}>
                Ajouter une charge
              </Bouton>
            }
          />
        </Carte>
      </>
    );
  } else {
    corps = (
      <>
        <LigneStats
          items={[
            {
              label: "Par mois",
              valeur: formaterEuros(parMois),
              detail: `${texteCompte(actives.length, "charge")} active${actives.length > 1 ? "s" : ""}`,
            },
            { label: "Sur un an", valeur: formaterEuros(arrondiCents(parMois * 12)) },
            prochaine
              ? {
                  label: "Prochaine échéance",
                  valeur: formaterEuros(lireNombre(prochaine.montant_ttc)),
                  detail: `${prochaine.libelle} · ${dateCourte(prochaine.prochaine)}`,
                }
              : { label: "Prochaine échéance", valeur: "—" },
            {
              label: "À vérifier",
              valeur: String(aVerifier.length),
              ton: aVerifier.length ? ("orange" as const) : ("vert" as const),
              detail: aVerifier.length ? aVerifier.map((c) => c.libelle).join(", ") : "tout est à jour",
            },
          ]}
        />
        {carteDetections}
        <Tableau
          lignes={lignes}
          colonnes={COLONNES}
          cle={(c) => c.id}
          filtres={FILTRES}
          onLigne={(c) => setOuverte(c)}
          recherche={(c) => [c.libelle, c.fournisseur, c.categorie].filter(Boolean).join(" ")}
          unite={["charge", "charges"]}
          triInitial={{ col: 3, desc: false }}
          vide="Rien ne correspond"
        />
      </>
    );
  }
  return (
    <div className={styles.pile}>
      {corps}
      {ouverte !== undefined && <EditeurCharge key={ouverte?.id ?? "nouvelle"} charge={ouverte} onFermer={() => setOuverte(undefined)} />}
    </div>
  );
}
