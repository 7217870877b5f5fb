// The online sales tab: the period's sales summary with what customers paid day by day, or, when
// the firm sells but not in this period, where to look instead.
import { Bouton, Carte, lireNombre, Vide, texteCompte } from "../../../kit";
import type { Vente } from "../../../donnees/lignes";
import { jourDe } from "../../../ventes/finances";
import { ResumeVentes } from "../../commandes/ResumeVentes";
import { ventePayee } from "../../commandes/ventes";
import { Graphique } from "../../graphique/Carte";
import { construirePeriode, libellePeriode, periodePrecedente, type Periode } from "../../graphique/periodes";
import { EncartShopifySansCle } from "../../partages/EncartShopifySansCle";
import { useShopifySansCle } from "../../connexions/donnees";
import { vsPeriode } from "../affichage";
import styles from "./synthese.module.css";

const enSerie = (liste: Vente[]) => [
  {
    id: "brut",
    nom: "Payé par les clients",
    points: liste.filter(ventePayee).map((v) => ({ x: jourDe(v.date), y: lireNombre(v.brut) })),
  },
];

export function VentesEnLigne({
  ventes,
  periode,
  avant,
  aDesVentes,
  onPeriode,
  charge,
}: {
  ventes: Vente[];
  periode: Periode;
  avant: Vente[];
  /** Whether the firm has any sale at all, in this period or not. */
  aDesVentes: boolean;
  onPeriode: (p: Periode) => void;
  charge: boolean;
}) {
  // A shop connected by its link only sends no sale yet: its notice comes first, the summary waits for sales.
  const shopifySansCle = useShopifySansCle();
  let corps = null;
  if (charge && aDesVentes && ventes.length === 0) {
    corps = (
      <Carte>
        <Vide
          icone="sac"
          titre={`Aucune vente en ligne sur ${libellePeriode(periode)}`}
          texte={
            avant.length
              ? `${texteCompte(avant.length, "vente")} sur la période d'avant (${libellePeriode(periodePrecedente(periode))}).`
              : undefined
          }
          action={periode.id !== "12m" && <Bouton onClick={() => onPeriode(construirePeriode("12m"))}>Voir les 12 derniers mois</Bouton>}
        />
      </Carte>
    );
  } else if (!shopifySansCle || ventes.length > 0) {
    corps = (
      <ResumeVentes
        ventes={ventes}
        avant={avant}
        vs={vsPeriode(periode)}
        graphique={
          ventes.length > 0 && (
            <Carte titre="Payé par les clients">
              <Graphique
                type="barres"
                series={enSerie(ventes)}
                precedente={enSerie(avant)}
                periode={periode}
                format="euros"
                hauteur={220}
                charge={charge}
              />
            </Carte>
          )
        }
      />
    );
  }
  if (!shopifySansCle) return corps;
  return (
    <div className={styles.pile}>
      <EncartShopifySansCle />
      {corps}
    </div>
  );
}
