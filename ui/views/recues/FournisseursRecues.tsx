// The suppliers tab: the invoices grouped by supplier, with the IBAN changes to check.
import { useMemo } from "react";
import {
  Badge,
  Cellule,
  dateCourte,
  formaterEuros,
  jourIso,
  LigneStats,
  nombreFr,
  Tableau,
  type Colonne,
  type FiltreTableau,
} from "../../kit";
import { formaterIban } from "../../ventes/lectureFactureRecue";
import { aPayer, cleFournisseur, enRetard, somme } from "./recues";
import { ajouterJours } from "../partages/recues";
import type { FactureRecue } from "../../donnees/lignes";

export interface GroupeFournisseur {
  cle: string;
  nom: string;
  siren: string;
  factures: FactureRecue[];
  aPayer: number;
  retard: number;
  paye12Mois: number;
  derniere: FactureRecue;
  ibans: string[];
}

export function groupesFournisseurs(factures: FactureRecue[], aujourdhui = jourIso()): GroupeFournisseur[] {
  const parCle = new Map<string, FactureRecue[]>();
  for (const f of factures.filter((x) => x.statut !== "refusee")) {
    const cle = cleFournisseur(f) || "?";
    parCle.set(cle, [...(parCle.get(cle) ?? []), f]);
  }
  const depuis = ajouterJours(aujourdhui, -365);
  return [...parCle].map(([cle, liste]) => ({
    cle,
    nom: liste[0].fournisseur_nom || "Sans nom",
    siren: liste.find((f) => f.fournisseur_siren)?.fournisseur_siren ?? "",
    factures: liste,
    aPayer: somme(liste.filter(aPayer)),
    retard: somme(liste.filter((f) => enRetard(f, aujourdhui))),
    paye12Mois: somme(liste.filter((f) => f.statut === "payee" && (f.payee_le ?? "") >= depuis)),
    derniere: liste.reduce((a, b) => ((b.date_facture ?? "") > (a.date_facture ?? "") ? b : a)),
    ibans: [...new Set(liste.map((f) => f.iban.replace(/\s+/g, "").toUpperCase()).filter(Boolean))],
  }));
}

function Iban({ ibans }: { ibans: string[] }) {
  if (ibans.length > 1) return <Badge ton="rouge">{ibans.length} IBAN différents</Badge>;
  if (ibans.length === 0) return <>—</>;
  const texte = formaterIban(ibans[0]);
  return <code>{`${texte.slice(0, 9)}… ${ibans[0].slice(-4)}`}</code>;
}

const COLONNES: Colonne<GroupeFournisseur>[] = [
  {
    titre: "Fournisseur",
    rendu: (g) => <Cellule titre={g.nom} sous={g.siren ? `SIREN ${g.siren}` : "SIREN inconnu"} />,
    tri: (g) => g.nom.toLowerCase(),
    export: (g) => g.nom,
  },
  {
    titre: "Factures",
    nombre: true,
    rendu: (g) => nombreFr(g.factures.length),
    tri: (g) => g.factures.length,
    export: (g) => g.factures.length,
  },
  {
    titre: "À payer",
    nombre: true,
    rendu: (g) => (g.aPayer === 0 ? "—" : <span className={g.retard ? "ton-rouge" : undefined}>{formaterEuros(g.aPayer)}</span>),
    tri: (g) => g.aPayer,
    export: (g) => g.aPayer,
  },
  { titre: "Payé 12 mois", nombre: true, rendu: (g) => formaterEuros(g.paye12Mois), tri: (g) => g.paye12Mois, export: (g) => g.paye12Mois },
  {
    titre: "Dernière facture",
    rendu: (g) => (g.derniere.date_facture ? dateCourte(g.derniere.date_facture) : "—"),
    tri: (g) => g.derniere.date_facture ?? "",
    export: (g) => g.derniere.date_facture ?? "",
  },
  { titre: "IBAN", rendu: (g) => <Iban ibans={g.ibans} />, tri: (g) => g.ibans.length, export: (g) => g.ibans.join(" / ") },
];

const FILTRES: FiltreTableau<GroupeFournisseur>[] = [
  { id: "payer", nom: "À payer", test: (g) => g.aPayer !== 0 },
  { id: "retard", nom: "En retard", test: (g) => g.retard !== 0 },
  { id: "iban", nom: "IBAN qui a changé", test: (g) => g.ibans.length > 1 },
];

export function FournisseursRecues({ factures, onOuvrir }: { factures: FactureRecue[]; onOuvrir: (f: FactureRecue) => void }) {
  const groupes = useMemo(() => groupesFournisseurs(factures), [factures]);
  const gros = groupes.reduce<GroupeFournisseur | null>((a, g) => (!a || g.paye12Mois + g.aPayer > a.paye12Mois + a.aPayer ? g : a), null);
  const changes = groupes.filter((g) => g.ibans.length > 1).length;
  return (
    <>
      <LigneStats
        items={[
          { label: "Fournisseurs", valeur: nombreFr(groupes.length), detail: "avec au moins une facture" },
          { label: "Payé sur 12 mois", valeur: formaterEuros(groupes.reduce((t, g) => t + g.paye12Mois, 0)) },
          { label: "Le plus gros", valeur: gros?.nom ?? "—", detail: "payé + à payer" },
          {
            label: "IBAN qui a changé",
            valeur: nombreFr(changes),
            detail: "à vérifier par téléphone",
            ...(changes ? { ton: "rouge" as const } : {}),
          },
        ]}
      />
      <Tableau
        lignes={groupes}
        colonnes={COLONNES}
        cle={(g) => g.cle}
        recherche={(g) => `${g.nom} ${g.siren}`}
        filtres={FILTRES}
        onLigne={(g) => onOuvrir(g.derniere)}
        triInitial={{ col: 3, desc: true }}
        unite={["fournisseur", "fournisseurs"]}
        exporter="fournisseurs-factures"
      />
    </>
  );
}
