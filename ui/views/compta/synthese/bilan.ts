// The figures of the overview: the result of a period, its chart points, and the payments and
// charges of the next 30 days.
import { formaterEuros, lireNombre } from "../../../kit/format";
import type { Vente } from "../../../donnees/lignes";
import { ventePayee } from "../../commandes/ventes";
import { chargeActive, echeancesCharge, type ChargeFixe, type Depense } from "../../../ventes/depenses";
import { documentCompte, resteFacture, statutEffectif, type DocumentVente } from "../../../ventes/documents";
import { encaissementsDuMois, versementsAttendus, type VersementPrevu, type VersementRecu } from "../../../ventes/encaissements";
import { arrondiCents, htDepense, jourDe, netVente, numeroJour } from "../../../ventes/finances";
import { prochainesDeclarations, type Periodicite } from "../rapports/urssaf";

type Dans = (date: string | null | undefined) => boolean;

export interface Bilan {
  facturesHT: number;
  facturesTVA: number;
  facturesTTC: number;
  nFactures: number;
  avoirsHT: number;
  avoirsTVA: number;
  avoirsTTC: number;
  ventesBrut: number;
  ventesTVA: number;
  ventesFrais: number;
  ventesHT: number;
  nVentes: number;
  depensesHT: number;
  chargesHT: number;
  tvaDeductible: number;
  depensesTTC: number;
  nDepenses: number;
  recettesHT: number;
  tvaCollectee: number;
  encaisseTTC: number;
  resultat: number;
}

const somme = <T>(liste: T[], f: (x: T) => number) => arrondiCents(liste.reduce((t, x) => t + f(x), 0));
const jourPaiement = (d: DocumentVente) => d.payee_le || d.date_emission;

function partiesDuPeriode(documents: DocumentVente[], ventes: Vente[], depenses: Depense[], dans: Dans) {
  const payees = documents.filter((d) => d.type === "facture" && d.statut === "payee" && dans(jourPaiement(d)));
  const payeesIds = new Set(documents.filter((d) => d.type === "facture" && d.statut === "payee").map((d) => d.id));
  const avoirs = documents.filter(
    (d) => d.type === "avoir" && documentCompte(d) && dans(d.date_emission) && d.liee_a && payeesIds.has(d.liee_a),
  );
  const ventesP = ventes.filter((v) => dans(jourDe(v.date)) && ventePayee(v));
  const depensesP = depenses.filter((d) => dans(d.date));
  return { payees, avoirs, ventesP, depensesP };
}

export function bilanPeriode(documents: DocumentVente[], ventes: Vente[], depenses: Depense[], dans: Dans): Bilan {
  const { payees, avoirs, ventesP, depensesP } = partiesDuPeriode(documents, ventes, depenses, dans);
  const b = {
    facturesHT: somme(payees, (d) => lireNombre(d.total_ht)),
    facturesTVA: somme(payees, (d) => lireNombre(d.total_tva)),
    facturesTTC: somme(payees, (d) => lireNombre(d.total_ttc)),
    nFactures: payees.length,
    avoirsHT: somme(avoirs, (d) => lireNombre(d.total_ht)),
    avoirsTVA: somme(avoirs, (d) => lireNombre(d.total_tva)),
    avoirsTTC: somme(avoirs, (d) => lireNombre(d.total_ttc)),
    ventesBrut: somme(ventesP, (v) => lireNombre(v.brut)),
    ventesTVA: somme(ventesP, (v) => lireNombre(v.tva)),
    ventesFrais: somme(ventesP, (v) => lireNombre(v.frais)),
    ventesHT: somme(ventesP, netVente),
    nVentes: ventesP.length,
    depensesHT: somme(
      depensesP.filter((d) => !d.charge_id),
      htDepense,
    ),
    chargesHT: somme(
      depensesP.filter((d) => d.charge_id),
      htDepense,
    ),
    tvaDeductible: somme(depensesP, (d) => lireNombre(d.tva)),
    depensesTTC: somme(depensesP, (d) => lireNombre(d.montant_ttc)),
    nDepenses: depensesP.length,
  };
  const recettesHT = arrondiCents(b.facturesHT + b.avoirsHT + b.ventesHT);
  return {
    ...b,
    recettesHT,
    tvaCollectee: arrondiCents(b.facturesTVA + b.avoirsTVA + b.ventesTVA),
    encaisseTTC: arrondiCents(b.facturesTTC + b.avoirsTTC + b.ventesBrut),
    resultat: arrondiCents(recettesHT - b.depensesHT - b.chargesHT),
  };
}

export function pointsPeriode(documents: DocumentVente[], ventes: Vente[], depenses: Depense[], dans: Dans) {
  const { payees, avoirs, ventesP, depensesP } = partiesDuPeriode(documents, ventes, depenses, dans);
  return {
    recettes: [
      ...payees.map((d) => ({ x: jourPaiement(d).slice(0, 10), y: lireNombre(d.total_ht) })),
      ...avoirs.map((d) => ({ x: d.date_emission, y: lireNombre(d.total_ht) })),
      ...ventesP.map((v) => ({ x: jourDe(v.date), y: netVente(v) })),
    ],
    depenses: depensesP.map((d) => ({ x: d.date, y: htDepense(d) })),
  };
}

export interface Echeance {
  cle: string;
  date: Date;
  titre: string;
  sous: string;
  montant: number | null;
  retard: boolean;
  facture?: DocumentVente;
}

const JOUR_MS = 86_400_000;
const midi = (jour: string) => {
  const [a, m, j] = jour.slice(0, 10).split("-").map(Number);
  return new Date(a, m - 1, j, 12);
};

/** The next 30 days: invoices to collect, expected payouts, fixed charges and the next declaration; late first, then by date. */
export function prochainesEcheances({
  factures,
  ventes,
  recus,
  prevus = [],
  charges,
  periodicite,
  taux,
  maintenant = new Date(),
}: {
  factures: DocumentVente[];
  ventes: Vente[];
  recus: VersementRecu[];
  prevus?: VersementPrevu[];
  charges: ChargeFixe[];
  periodicite: Periodicite;
  taux: number | null;
  maintenant?: Date;
}): Echeance[] {
  const limite = new Date(maintenant.getTime() + 30 * JOUR_MS);
  const aujourdhui = numeroJour(jourDe(maintenant.toISOString()));
  const items: Echeance[] = [];
  for (const f of factures) {
    const statut = statutEffectif(f);
    const jour = f.echeance || f.date_emission;
    if (f.type !== "facture" || (statut !== "envoyee" && statut !== "en_retard") || !jour) continue;
    const date = midi(jour);
    if (date > limite) continue;
    items.push({
      cle: `facture:${f.id ?? f.numero}`,
      date,
      titre: f.client_nom || f.numero,
      sous: `Facture ${f.numero}`,
      montant: resteFacture(f, factures),
      retard: date < maintenant && Boolean(f.echeance) && numeroJour(f.echeance as string) < aujourdhui,
      facture: f,
    });
  }
  for (const v of versementsAttendus(ventes, recus, factures, prevus, maintenant)) {
    if (v.recu || v.source === "facture" || v.estime <= 0.005 || v.prevu > limite) continue;
    items.push({ cle: v.cle, date: v.prevu, titre: v.titre, sous: "Versement attendu", montant: v.estime, retard: v.prevu < maintenant });
  }
  for (const c of charges.filter((x) => chargeActive(x))) {
    for (const date of echeancesCharge(c, maintenant, limite)) {
      items.push({
        cle: `${c.id}:${date.toISOString().slice(0, 10)}`,
        date,
        titre: c.libelle,
        sous: "Charge fixe",
        montant: -lireNombre(c.montant_ttc),
        retard: false,
      });
    }
  }
  const declaration = prochainesDeclarations(periodicite, maintenant, 1)[0];
  if (declaration && midi(declaration.limite) <= limite) {
    const arrive = arrondiCents(
      declaration.mois.reduce((t, m) => t + encaissementsDuMois(m, recus, factures, ventes).reduce((s, l) => s + l.montant, 0), 0),
    );
    items.push({
      cle: "urssaf",
      date: midi(declaration.limite),
      titre: "Déclaration URSSAF",
      sous: `${declaration.periode} · ${formaterEuros(arrive)} encaissés`,
      montant: taux === null ? null : -arrondiCents((arrive * taux) / 100),
      retard: false,
    });
  }
  return items.sort((a, b) => (a.retard === b.retard ? a.date.getTime() - b.date.getTime() : a.retard ? -1 : 1));
}
