// The columns of the invoices and quotes tables, each sorted by the service on a column of
// `factures_liste`: the status on its rank in the lists' order, texts without accents.
import { Cellule, dateCourte, formaterEuros, lireNombre, type Colonne } from "../../../kit";
import { BadgeStatut } from "../../../ventes/BadgeStatut";
import { sousNumero, type DocumentListe, type TypeListe } from "./documents";

const tiret = (t: string | null | undefined) => (t && t.trim() ? t : "—");
const sansAvoir = (d: DocumentListe) => (d.type === "avoir" ? "" : (d.echeance ?? ""));

function EcheanceFacture({ d }: { d: DocumentListe }) {
  if (d.type === "avoir" || !d.echeance) return "—";
  const retard = d.statut_effectif === "en_retard";
  return (
    <span className={retard ? "ton-rouge" : "doux"} title={d.relancee_le ? `Relancé le ${dateCourte(d.relancee_le)}` : undefined}>
      {dateCourte(d.echeance)}
      {retard && d.relancee_le ? " · relancé" : ""}
    </span>
  );
}

const ECHEANCE: Record<TypeListe, Colonne<DocumentListe>> = {
  facture: { titre: "Échéance", rendu: (d) => <EcheanceFacture d={d} />, ordre: "echeance_tri", export: sansAvoir },
  devis: {
    titre: "Valable jusqu'au",
    rendu: (d) => <span className="doux">{dateCourte(d.echeance)}</span>,
    ordre: "echeance_tri",
    export: (d) => d.echeance ?? "",
  },
};

export function colonnesDocuments(type: TypeListe, tvaApplicable: boolean): Colonne<DocumentListe>[] {
  return [
    {
      titre: "Numéro",
      rendu: (d) => <Cellule titre={d.numero || "—"} sous={sousNumero(d)} />,
      ordre: "numero",
      export: (d) => d.numero,
    },
    { titre: "Client", rendu: (d) => tiret(d.client_nom), ordre: "client_tri", export: (d) => d.client_nom ?? "" },
    { titre: "Objet", rendu: (d) => tiret(d.objet), ordre: "objet_tri", export: (d) => d.objet ?? "" },
    { titre: "Date", rendu: (d) => dateCourte(d.date_emission), ordre: "date_emission", export: (d) => d.date_emission },
    ECHEANCE[type],
    {
      titre: "Statut",
      // the pill shows the status the service worked out, on the Paris day
      rendu: (d) => <BadgeStatut f={{ type: d.type, statut: d.statut_effectif, echeance: null }} facture={d.devis_facture} />,
      ordre: "statut_rang",
      export: (d) => d.statut_effectif,
    },
    {
      titre: "HT",
      nombre: true,
      cache: !tvaApplicable,
      rendu: (d) => formaterEuros(lireNombre(d.total_ht)),
      ordre: "total_ht",
      export: (d) => lireNombre(d.total_ht),
    },
    {
      titre: tvaApplicable ? "TTC" : "Montant",
      nombre: true,
      rendu: (d) => formaterEuros(lireNombre(d.total_ttc)),
      ordre: "total_ttc",
      export: (d) => lireNombre(d.total_ttc),
    },
  ];
}
