// The invoices tab: the four figures and the list with its filters and bulk actions.
import {
  Badge,
  Cellule,
  dateCourte,
  formaterEuros,
  jourIso,
  LigneStats,
  nombreFr,
  Tableau,
  toast,
  pluriel,
  type Colonne,
  type FiltreTableau,
} from "../../kit";
import { changerStatutRecue, message } from "./ecritures";
import { aPayer, enRetard, etatRecue, formatLibelle, joursRetard, montantSigne, somme } from "./recues";
import { ajouterJours } from "../partages/recues";
import styles from "./recues.module.css";
import type { FactureRecue } from "../../donnees/lignes";

const compte = (n: number, mot: string) => `${nombreFr(n)} ${mot}${pluriel(n)}`;

const COLONNES: Colonne<FactureRecue>[] = [
  {
    titre: "Fournisseur",
    rendu: (f) => (
      <Cellule
        titre={f.fournisseur_nom || <span className="doux">Fournisseur à compléter</span>}
        sous={
          `${f.type_document === "avoir" ? "Avoir " : ""}${f.numero || "sans numéro"} · ` +
          `${formatLibelle(f.format)}${f.lu_auto ? " · lu tout seul" : ""}`
        }
      />
    ),
    tri: (f) => f.fournisseur_nom.toLowerCase(),
    export: (f) => f.fournisseur_nom,
  },
  {
    titre: "Date",
    rendu: (f) => (f.date_facture ? dateCourte(f.date_facture) : "—"),
    tri: (f) => f.date_facture ?? f.created_at,
    export: (f) => f.date_facture ?? "",
  },
  {
    titre: "Échéance",
    rendu: (f) =>
      enRetard(f) ? (
        <strong className="ton-rouge">
          {dateCourte(f.echeance)} · {joursRetard(f)} j
        </strong>
      ) : f.echeance ? (
        <span className={aPayer(f) ? undefined : "doux"}>{dateCourte(f.echeance)}</span>
      ) : (
        "—"
      ),
    tri: (f) => f.echeance ?? "9999-99-99",
    export: (f) => f.echeance ?? "",
  },
  { titre: "Catégorie", rendu: (f) => f.categorie, tri: (f) => f.categorie, export: (f) => f.categorie },
  {
    titre: "Montant TTC",
    nombre: true,
    rendu: (f) => (montantSigne(f) === 0 ? <span className="doux">à compléter</span> : <strong>{formaterEuros(montantSigne(f))}</strong>),
    tri: (f) => montantSigne(f),
    export: (f) => montantSigne(f),
  },
  {
    titre: "Statut",
    rendu: (f) => {
      const e = etatRecue(f);
      return <Badge ton={e.ton}>{e.texte}</Badge>;
    },
    tri: (f) => f.statut,
    export: (f) => etatRecue(f).texte,
  },
];

const FILTRES: FiltreTableau<FactureRecue>[] = [
  { id: "verifier", nom: "À vérifier", test: (f) => f.statut === "a_verifier" },
  { id: "payer", nom: "À payer", test: aPayer },
  { id: "retard", nom: "En retard", test: (f) => enRetard(f) },
  { id: "payees", nom: "Payées", test: (f) => f.statut === "payee" },
  { id: "litige", nom: "En litige", test: (f) => f.statut === "litige" },
  { id: "refusees", nom: "Refusées", test: (f) => f.statut === "refusee", plus: true },
  { id: "auto", nom: "Lues toutes seules", test: (f) => f.lu_auto, plus: true },
  { id: "avoirs", nom: "Avoirs", test: (f) => f.type_document === "avoir", plus: true },
];

const recherche = (f: FactureRecue) =>
  [f.fournisseur_nom, f.numero, f.libelle, f.categorie, f.fournisseur_siren, String(Math.abs(montantSigne(f))).replace(".", ",")].join(" ");

export function figuresRecues(factures: FactureRecue[], aujourdhui = jourIso()) {
  const aVerifier = factures.filter((f) => f.statut === "a_verifier");
  const aPayerListe = factures.filter(aPayer);
  const sept = aPayerListe.filter((f) => f.echeance && f.echeance >= aujourdhui && f.echeance <= ajouterJours(aujourdhui, 7)).length;
  const retard = factures.filter((f) => enRetard(f, aujourdhui));
  const mois = aujourdhui.slice(0, 7);
  const payees = factures.filter((f) => f.statut === "payee" && (f.payee_le ?? "").slice(0, 7) === mois);
  const litiges = factures.filter((f) => f.statut === "litige").length;
  return [
    {
      label: "À vérifier",
      valeur: nombreFr(aVerifier.length),
      detail: aVerifier.length ? formaterEuros(somme(aVerifier)) : "rien en attente",
      ...(aVerifier.length ? { ton: "orange" as const } : {}),
    },
    {
      label: "À payer",
      valeur: formaterEuros(somme(aPayerListe)),
      detail: `${compte(aPayerListe.length, "facture")}${sept ? ` · ${nombreFr(sept)} sous 7 jours` : ""}`,
    },
    {
      label: "En retard",
      valeur: formaterEuros(somme(retard)),
      detail: retard.length ? `${compte(retard.length, "échéance")} passée${pluriel(retard.length)}` : "aucune",
      ...(retard.length ? { ton: "rouge" as const } : {}),
    },
    {
      label: "Payé ce mois",
      valeur: formaterEuros(somme(payees)),
      detail: `${compte(payees.length, "facture")}${litiges ? ` · ${nombreFr(litiges)} en litige` : ""}`,
      ...(payees.length ? { ton: "vert" as const } : {}),
    },
  ];
}

export function ListeRecues({
  factures,
  onOuvrir,
  onPayer,
}: {
  factures: FactureRecue[];
  onOuvrir: (f: FactureRecue) => void;
  onPayer: (f: FactureRecue[]) => void;
}) {
  async function valider(choisies: FactureRecue[]) {
    const possibles = choisies.filter((f) => f.statut === "a_verifier" && montantSigne(f) !== 0 && f.fournisseur_nom.trim());
    if (possibles.length === 0) {
      toast("Rien à valider (il faut le fournisseur et le montant).");
      return;
    }
    let n = 0;
    for (const f of possibles) {
      try {
        await changerStatutRecue(f, "validee", { cat: f.categorie });
        n++;
      } catch (e) {
        toast(message(e));
      }
    }
    toast(`${n} facture${pluriel(n)} validée${pluriel(n)} · ajoutée${pluriel(n)} aux dépenses`);
  }

  function payer(choisies: FactureRecue[]) {
    const possibles = choisies.filter(aPayer);
    if (possibles.length === 0) toast("Aucune facture à payer dans la sélection.");
    else onPayer(possibles);
  }

  return (
    <>
      <LigneStats items={figuresRecues(factures)} />
      <Tableau
        lignes={factures}
        colonnes={COLONNES}
        cle={(f) => f.id}
        recherche={recherche}
        filtres={FILTRES}
        onLigne={onOuvrir}
        triInitial={{ col: 1, desc: true }}
        unite={["facture", "factures"]}
        exporter="factures-recues"
        selection
        classeLigne={(f) => (f.statut === "refusee" ? styles.recuesEteinte : undefined)}
        actions={[
          { nom: "Valider", icone: "check", action: valider },
          { nom: "Marquer payées", icone: "euro", action: payer },
        ]}
        vide={
          <div className={styles.vide}>
            <strong>Aucune facture reçue pour l'instant</strong>
            <span>Glisse un PDF ou un Factur-X au-dessus : Vestrio lit le fournisseur, les montants, l'échéance et l'IBAN.</span>
          </div>
        }
      />
    </>
  );
}
