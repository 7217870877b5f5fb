// What the monthly report of a month holds: what was earned by source, the expenses by category,
// the money arrived, the payouts still awaited at the month's end and the points to watch.
import { jourIso, lireNombre } from "../../../kit/format";
import type { Vente } from "../../../donnees/lignes";
import type { DonneesRapport } from "../../../pdf/rapport";
import type { Depense } from "../../../ventes/depenses";
import type { DocumentVente } from "../../../ventes/documents";
import { encaissementsDuMois, versementsAttendus, type VersementPrevu, type VersementRecu } from "../../../ventes/encaissements";
import { arrondiCents, jourDe, numeroJour } from "../../../ventes/finances";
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
  return t === null || t === undefined || t === "" ? null : lireNombre(t);
}

const DATE_FR = new Intl.DateTimeFormat("fr-FR", { day: "2-digit", month: "2-digit", year: "numeric" });

export function donneesRapport(
  mois: string,
  entreprise: FirmeRapport,
  ventes: Vente[],
  documents: DocumentVente[],
  depenses: Depense[],
  recus: VersementRecu[],
  extra: DonneesRapport["brenmoorplus"] = null,
  prevus: VersementPrevu[] = [],
  maintenant = new Date(),
): DonneesRapport {
  const [a, m] = mois.split("-").map(Number);
  const finMois = finDeMois(a, m - 1);
  const dernierJour = numeroJour(`${mois}-${String(finMois.getDate()).padStart(2, "0")}`);

  const groupes = new Map<string, DonneesRapport["gagne"][number]>();
  for (const v of ventes) {
    if (!jourDe(v.date).startsWith(mois)) continue;
    const source = LIBELLES_RAPPORT[v.source] ?? v.source;
    const g = groupes.get(source) ?? { source, brut: 0, frais: 0, net: 0, nb: 0 };
    g.brut += lireNombre(v.brut);
    g.frais += lireNombre(v.brut) - lireNombre(v.net);
    g.net += lireNombre(v.net);
    g.nb += 1;
    groupes.set(source, g);
  }
  const payees = documents.filter(
    (d) => d.type === "facture" && d.statut === "payee" && (d.payee_le || d.date_emission || "").slice(0, 10).startsWith(mois),
  );
  const gagne = [...groupes.values()].map((g) => ({
    ...g,
    brut: arrondiCents(g.brut),
    frais: arrondiCents(g.frais),
    net: arrondiCents(g.net),
  }));
  if (payees.length) {
    const total = arrondiCents(payees.reduce((t, d) => t + lireNombre(d.total_ttc), 0));
    gagne.push({ source: "Factures payées", brut: total, frais: 0, net: total, nb: payees.length });
  }

  const duMois = depenses.filter((d) => d.date.slice(0, 7) === mois);
  const parCategorie = new Map<string, { categorie: string; montant: number; nb: number }>();
  for (const d of duMois) {
    const categorie = d.categorie || "Autre";
    const c = parCategorie.get(categorie) ?? { categorie, montant: 0, nb: 0 };
    c.montant += lireNombre(d.montant_ttc);
    c.nb += 1;
    parCategorie.set(categorie, c);
  }
  const parMontant = [...parCategorie.values()]
    .map((c) => ({ ...c, montant: arrondiCents(c.montant) }))
    .sort((x, y) => y.montant - x.montant);

  const ventesJusque = ventes.filter((v) => numeroJour(jourDe(v.date)) <= dernierJour);
  const recusJusque = recus.filter((r) => numeroJour(r.recu_le) <= dernierJour);
  const attendus = versementsAttendus(ventesJusque, recusJusque, documents, prevus, maintenant).filter((e) => !e.recu && e.estime > 0.005);

  const attention: string[] = [];
  const aujourdhui = numeroJour(jourIso(maintenant));
  const enRetard = documents.filter(
    (d) => d.type === "facture" && d.statut === "envoyee" && d.echeance && numeroJour(d.echeance) < aujourdhui,
  );
  if (enRetard.length) {
    attention.push(
      `${enRetard.length} ${enRetard.length > 1 ? "factures" : "facture"} en retard de paiement : ${enRetard.map((d) => `${d.numero} (${d.client_nom})`).join(", ")}.`,
    );
  }
  const sansJustificatif = duMois.filter((d) => !d.justificatif && !(d.note ?? "").includes("Charge fixe"));
  if (sansJustificatif.length) {
    const noms = sansJustificatif
      .slice(0, 5)
      .map((d) => d.libelle)
      .join(", ");
    attention.push(
      `${sansJustificatif.length} ${sansJustificatif.length > 1 ? "dépenses" : "dépense"} sans justificatif : ${noms}${sansJustificatif.length > 5 ? "…" : ""}.`,
    );
  }
  const manques = attendus.filter((e) => e.prevu.getTime() < maintenant.getTime() && e.source !== "impact");
  if (manques.length) {
    attention.push(
      `${manques.length > 1 ? "Versements qui auraient dû arriver : " : "Versement qui aurait dû arriver : "}${manques.map((e) => e.titre).join(", ")}. Si c'est arrivé, clique « C'est reçu » dans À recevoir.`,
    );
  }
  const taux = tauxUrssaf(entreprise);
  if (taux === null && entreprise.tva_applicable !== true) {
    attention.push("Taux URSSAF pas renseigné (Réglages) : pas d'estimation des cotisations.");
  }

  return {
    mois,
    gagne,
    depenses: parMontant,
    encaissements: encaissementsDuMois(mois, recus, documents, ventes),
    attendus: attendus.map((e) => ({ titre: e.titre, prevu: DATE_FR.format(e.prevu), montant: e.estime })),
    attention,
    urssafTaux: taux,
    brenmoorplus: extra,
  };
}
