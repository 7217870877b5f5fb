// The expenses tab: the period's figures against the previous period, and the table of expenses.
import {
  Badge,
  Bouton,
  Carte,
  Cellule,
  dateCourte,
  formaterEuros,
  Icone,
  lireNombre,
  Tableau,
  Vide,
  texteCompte,
  type Colonne,
  type FiltreTableau,
} from "../../../kit";
import { arrondiCents } from "../../../ventes/finances";
import { CATEGORIES, type Depense } from "../../../ventes/depenses";
import { Chiffre, Chiffres } from "../../graphique/Chiffre";
import { libellePeriode, type Periode } from "../../graphique/periodes";
import { ChiffreFixe, vsPeriode } from "../affichage";
import styles from "./depenses.module.css";

const somme = (liste: Depense[], champ: "montant_ttc" | "tva") => arrondiCents(liste.reduce((t, d) => t + lireNombre(d[champ]), 0));

const COLONNES: Colonne<Depense>[] = [
  { titre: "Date", rendu: (d) => dateCourte(d.date), tri: (d) => d.date, export: (d) => d.date },
  {
    titre: "Libellé",
    rendu: (d) => <Cellule titre={d.libelle} sous={d.fournisseur || undefined} />,
    tri: (d) => d.libelle.toLowerCase(),
    export: (d) => d.libelle,
  },
  {
    titre: "Catégorie",
    rendu: (d) => <Badge>{d.categorie || "Autre"}</Badge>,
    tri: (d) => d.categorie ?? "",
    export: (d) => d.categorie ?? "",
  },
  {
    titre: "Justificatif",
    rendu: (d) =>
      d.justificatif ? (
        <span className={`${styles.joint} ton-vert`}>
          <Icone nom="check" taille={14} />
          Joint
        </span>
      ) : (
        "—"
      ),
    tri: (d) => Boolean(d.justificatif),
    export: (d) => (d.justificatif ? "Joint" : ""),
  },
  {
    titre: "TVA",
    nombre: true,
    rendu: (d) => formaterEuros(lireNombre(d.tva)),
    tri: (d) => lireNombre(d.tva),
    export: (d) => lireNombre(d.tva),
  },
  {
    titre: "TTC",
    nombre: true,
    rendu: (d) => formaterEuros(lireNombre(d.montant_ttc)),
    tri: (d) => lireNombre(d.montant_ttc),
    export: (d) => lireNombre(d.montant_ttc),
  },
];

const recherche = (d: Depense) => [d.libelle, d.fournisseur, d.categorie, d.note].filter(Boolean).join(" ");

export function ListeDepenses({
  liste,
  listeAvant,
  periode,
  onOuvrir,
  onNouvelle,
  charge = true,
}: {
  liste: Depense[];
  listeAvant: Depense[];
  periode: Periode;
  onOuvrir: (d: Depense) => void;
  onNouvelle: () => void;
  charge?: boolean;
}) {
  const sans = liste.filter((d) => !d.justificatif);
  const presentes = new Set(liste.map((d) => d.categorie || "Autre"));
  const filtres: FiltreTableau<Depense>[] = [
    { id: "sans", nom: "Sans justificatif", test: (d) => !d.justificatif },
    ...CATEGORIES.filter((c) => presentes.has(c)).map((c) => ({ id: c, nom: c, test: (d: Depense) => (d.categorie || "Autre") === c })),
  ];
  const total = somme(liste, "montant_ttc");
  const totalAvant = somme(listeAvant, "montant_ttc");
  if (!charge) return <Tableau lignes={[]} colonnes={COLONNES} cle={(d) => d.id} charge={false} />;
  return (
    <div className={styles.pile}>
      <Chiffres>
        <Chiffre
          label="Dépensé (TTC)"
          valeur={total}
          precedent={totalAvant}
          format="euros"
          inverse
          detail={vsPeriode(periode)}
          aide={`${texteCompte(liste.length, "dépense")} · avant : ${formaterEuros(totalAvant)}`}
        />
        <Chiffre
          label="Dont TVA"
          valeur={somme(liste, "tva")}
          precedent={somme(listeAvant, "tva")}
          format="euros"
          inverse
          detail={vsPeriode(periode)}
        />
        <Chiffre label="Nombre de dépenses" valeur={liste.length} precedent={listeAvant.length} inverse detail={vsPeriode(periode)} />
        <ChiffreFixe
          label="Sans justificatif"
          valeur={String(sans.length)}
          ton={sans.length ? "orange" : "vert"}
          detail={sans.length ? formaterEuros(somme(sans, "montant_ttc")) : "tout est joint"}
        />
      </Chiffres>
      {liste.length === 0 ? (
        <Carte>
          <Vide
            icone="portefeuille"
            titre={`Aucune dépense sur ${libellePeriode(periode)}`}
            action={
              <Bouton variante="principal" icone="plus" onClick={onNouvelle}>
                Ajouter une dépense
              </Bouton>
            }
          />
        </Carte>
      ) : (
        <Tableau
          lignes={liste}
          colonnes={COLONNES}
          cle={(d) => d.id}
          recherche={recherche}
          filtres={filtres}
          onLigne={onOuvrir}
          unite={["dépense", "dépenses"]}
          exporter="Dépenses"
          triInitial={{ col: 0, desc: true }}
          vide="Rien ne correspond"
        />
      )}
    </div>
  );
}
