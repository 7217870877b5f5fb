// What the monthly report of a month holds: what was earned by source, the expenses by category,
// the money arrived (the service's sums and lines for the month), the payouts still awaited at the
// month's end and the points to watch.
import { jourIso, lireNombre, estVide } from "../../../kit/format";
import type { Vente } from "../../../donnees/lignes";
import type { DonneesRapport } from "../../../pdf/rapport";
import {
  libelleVersement,
  versementsAttendus,
  type DocumentEncaisse,
  type VersementPrevu,
  type VersementRecu,
} from "../../../ventes/encaissements";
import { jourDe, numeroJour } from "../../../ventes/finances";
import type { ChiffresRapport } from "./lectures";
import { finDeMois } from "./urssaf";

export const LIBELLES_RAPPORT: Record<string, string> = {
  caisse: "Caisse",
  brenmoorplus_apple: "Brenmoor+ · App Store",
  brenmoorplus_google: "Brenmoor+ · Google Play",
  brenmoorplus: "Brenmoor+",
  shopify: "Boutique Shopify",
  impact: "Commissions billets (Impact)",
  stripe: "Paiements Stripe",
  sumup: "Terminal SumUp",
};

export interface FirmeRapport {
  urssaf_taux?: unknown;
  tva_applicable?: unknown;
  [champ: string]: unknown;
}

/** The firm's contribution rate in percent, or null when it has none. */
export function tauxUrssaf(entreprise: FirmeRapport | null | undefined): number | null {
  const t = entreprise?.urssaf_taux;
  return estVide(t) ? null : lireNombre(t);
}

const DATE_FR = new Intl.DateTimeFormat("fr-FR", { day: "2-digit", month: "2-digit", year: "numeric" });

/** The few rows the awaited payouts need: the sales paid out later (app stores, ticket commissions), the sent invoices, the payouts. */
export interface Attentes {
  versees: Vente[];
  envoyees: DocumentEncaisse[];
  recus: VersementRecu[];
  prevus?: VersementPrevu[];
}

export function donneesRapport(
  mois: string,
  entreprise: FirmeRapport,
  chiffres: ChiffresRapport,
  { versees, envoyees, recus, prevus = [] }: Attentes,
  extra: DonneesRapport["brenmoorplus"] = null,
  maintenant = new Date(),
): DonneesRapport {
  const [a, m] = mois.split("-").map(Number);
  const finMois = finDeMois(a, m - 1);
  const dernierJour = numeroJour(`${mois}-${String(finMois.getDate()).padStart(2, "0")}`);

  const gagne = chiffres.gagne.map((g) => ({ ...g, source: LIBELLES_RAPPORT[g.source] ?? g.source }));
  if (chiffres.payees.nb > 0) {
    gagne.push({ source: "Factures payées", brut: chiffres.payees.total, frais: 0, net: chiffres.payees.total, nb: chiffres.payees.nb });
  }

  const ventesJusque = versees.filter((v) => numeroJour(jourDe(v.date)) <= dernierJour);
  const recusJusque = recus.filter((r) => numeroJour(r.recu_le) <= dernierJour);
  const attendus = versementsAttendus(ventesJusque, recusJusque, envoyees, prevus, maintenant).filter((e) => !e.recu && e.estime > 0.005);

  const attention: string[] = [];
  const aujourdhui = numeroJour(jourIso(maintenant));
  const enRetard = envoyees
    .filter((d) => d.type === "facture" && d.statut === "envoyee" && d.echeance && numeroJour(d.echeance) < aujourdhui)
    .sort((x, y) => numeroJour(y.date_emission) - numeroJour(x.date_emission));
  if (enRetard.length) {
    attention.push(
      `${enRetard.length} ${enRetard.length > 1 ? "factures" : "facture"} en retard de paiement : ` +
        `${enRetard.map((d) => `${d.numero} (${d.client_nom})`).join(", ")}.`,
    );
  }
  const { n: sansJustificatif, libelles } = chiffres.sansJustificatif;
  if (sansJustificatif > 0) {
    attention.push(
      `${sansJustificatif} ${sansJustificatif > 1 ? "dépenses" : "dépense"} sans justificatif : ` +
        `${libelles.slice(0, 5).join(", ")}${sansJustificatif > 5 ? "…" : ""}.`,
    );
  }
  const manques = attendus.filter((e) => e.prevu.getTime() < maintenant.getTime() && e.source !== "impact");
  if (manques.length) {
    attention.push(
      `${manques.length > 1 ? "Versements qui auraient dû arriver : " : "Versement qui aurait dû arriver : "}` +
        `${manques.map((e) => e.titre).join(", ")}. ` +
        `Si c'est arrivé, clique « C'est reçu » dans À recevoir.`,
    );
  }
  const taux = tauxUrssaf(entreprise);
  if (taux === null && entreprise.tva_applicable !== true) {
    attention.push("Taux URSSAF pas renseigné (Réglages) : pas d'estimation des cotisations.");
  }

  return {
    mois,
    gagne,
    depenses: chiffres.depenses,
    encaissements: chiffres.encaissements.map((l) => ({
      date: l.date,
      libelle: l.genre === "versement" ? libelleVersement(l.cle) : (l.libelle ?? ""),
      montant: l.montant,
    })),
    attendus: attendus.map((e) => ({ titre: e.titre, prevu: DATE_FR.format(e.prevu), montant: e.estime })),
    attention,
    urssafTaux: taux,
    brenmoorplus: extra,
  };
}
