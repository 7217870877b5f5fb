// The online sales tab: the period's sales summary with what customers paid day by day, or, when
// the firm sells but not in this period, where to look instead.
import { Bouton, Carte, lireNombre, Vide } from "../../../kit";
import type { Vente } from "../../../donnees/lignes";
import { jourDe, pluriel } from "../../../ventes/finances";
import { ResumeVentes } from "../../commandes/ResumeVentes";
import { ventePayee } from "../../commandes/ventes";
import { Graphique } from "../../graphique/Carte";
import { construirePeriode, libellePeriode, periodePrecedente, type Periode } from "../../graphique/periodes";
import { vsPeriode } from "../affichage";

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
  toutes,
  onPeriode,
  charge,
}: {
  ventes: Vente[];
  periode: Periode;
  avant: Vente[];
  toutes: Vente[];
  onPeriode: (p: Periode) => void;
  charge: boolean;
}) {
  if (charge && toutes.length > 0 && ventes.length === 0) {
    return (
      <Carte>
        <Vide
          icone="sac"
          titre={`Aucune vente en ligne sur ${libellePeriode(periode)}`}
          texte={
            avant.length
              ? `${pluriel(avant.length, "vente")} sur la période d'avant (${libellePeriode(periodePrecedente(periode))}).`
              : undefined
          }
          action={periode.id !== "12m" && <Bouton onClick={() => onPeriode(construirePeriode("12m"))}>Voir les 12 derniers mois</Bouton>}
        />
      </Carte>
    );
  }
  return (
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
