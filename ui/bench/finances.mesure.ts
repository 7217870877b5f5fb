// Time and heap of the overview's figures and of a year's entries file for a firm with 20 000
// invoices, 20 000 online sales and 20 000 expenses (median, min and max of the runs).
import "../tests/fuseauParis";
import { test } from "vitest";
import type { Vente } from "../donnees/lignes";
import type { Depense } from "../ventes/depenses";
import type { DocumentVente } from "../ventes/documents";
import { dansPeriode } from "../ventes/finances";
import { bilanPeriode, pointsPeriode } from "../views/compta/synthese/bilan";
import { construireFec } from "../views/compta/export/fec";

const kTours = Number(process.env.VESTRIO_TOURS ?? 5);
const kNombre = Number(process.env.VESTRIO_NOMBRE ?? 20_000);

const jour = (i: number) => `2026-${String((i % 12) + 1).padStart(2, "0")}-${String((i % 28) + 1).padStart(2, "0")}`;
const documents: DocumentVente[] = Array.from({ length: kNombre }, (_, i) => ({
  id: `f${i}`,
  type: i % 10 === 0 ? "avoir" : "facture",
  numero: `F2026-${i}`,
  statut: i % 3 ? "payee" : "envoyee",
  date_emission: jour(i),
  payee_le: jour(i + 3),
  echeance: jour(i + 1),
  client_nom: `Client ${i % 300}`,
  total_ht: 100 + (i % 50),
  total_tva: 20,
  total_ttc: 120 + (i % 50),
  lignes: [],
  remise: 0,
  client_adresse: "",
  client_email: "",
  objet: "",
  note: "",
  nature: "",
  liee_a: i % 10 === 0 ? `f${i + 1}` : null,
}));
const ventes: Vente[] = Array.from({ length: kNombre }, (_, i) => ({
  id: `shopify:${i}`,
  source: i % 2 ? "shopify" : "caisse",
  date: `${jour(i)}T10:00:00Z`,
  libelle: `Commande ${i}`,
  brut: 35,
  tva: 5.83,
  frais: 1.3,
  net: 33.7,
  details: {},
}));
const depenses: Depense[] = Array.from({ length: kNombre }, (_, i) => ({
  id: `d${i}`,
  date: jour(i),
  libelle: `Achat ${i}`,
  categorie: "Autre",
  montant_ttc: 24,
  tva: 4,
  fournisseur: `F${i % 90}`,
}));

function mesurer(action: () => unknown): string {
  action();
  const temps: number[] = [];
  let pic = 0;
  for (let i = 0; i < kTours; i++) {
    const avant = process.memoryUsage().heapUsed;
    const debut = performance.now();
    action();
    temps.push(performance.now() - debut);
    pic = Math.max(pic, process.memoryUsage().heapUsed - avant);
  }
  temps.sort((a, b) => a - b);
  return `${temps[Math.floor(temps.length / 2)].toFixed(0)} ms (${temps[0].toFixed(0)} – ${temps[temps.length - 1].toFixed(0)}), tas +${(pic / 1048576).toFixed(0)} Mio`;
}

test("finances : chiffres de la vue d'ensemble et FEC d'une année", () => {
  const annee = dansPeriode({ debut: "2026-01-01", fin: "2026-12-31" });
  const lignes = [
    `${kNombre} factures, ${kNombre} ventes, ${kNombre} dépenses · ${kTours} tours, médiane (min – max)`,
    `vue d'ensemble (bilan + points) : ${mesurer(() => [bilanPeriode(documents, ventes, depenses, annee), pointsPeriode(documents, ventes, depenses, annee)])}`,
    `FEC de l'année                   : ${mesurer(() => construireFec({ tva_applicable: true }, documents, depenses, ventes, 2026))}`,
  ];
  console.log(lignes.join("\n"));
});
