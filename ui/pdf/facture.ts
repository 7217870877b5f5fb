// The A4 invoice, quote or credit note: firm, title, customer, lines, stored totals and the legal
// mentions. A long document carries its totals and mentions over to new pages rather than losing
// them below the page's edge.
import type { jsPDF } from "jspdf";
import { lireNombre, virgule } from "../kit/format";
import { themeEntreprise, type AvecTheme } from "../kit/theme";
import { ventilationDoc } from "../ventes/documents";
import { totalLigne } from "../ventes/totaux";
import { finTableau, nouveauPdf, POLICE } from "./bibliotheque";
import { couleurRvb, datePdf, montantPdf } from "./formats";

export interface EntreprisePdf extends AvecTheme {
  nom?: string | null;
  raison_sociale?: string | null;
  adresse?: string | null;
  email?: string | null;
  telephone?: string | null;
  site?: string | null;
  siret?: string | null;
  ape?: string | null;
  tva_numero?: string | null;
  immatriculation?: string | null;
  tva_applicable?: boolean | null;
  tva_debits?: boolean | null;
  iban?: string | null;
  mentions?: string | null;
}

export interface DocumentPdf {
  type: string;
  numero?: string | null;
  date_emission?: string | null;
  echeance?: string | null;
  client_nom?: string | null;
  client_adresse?: string | null;
  client_email?: string | null;
  client_siren?: string | null;
  objet?: string | null;
  lignes?: { designation?: unknown; quantite?: unknown; prix_ht?: unknown; tva?: unknown }[] | null;
  remise?: unknown;
  total_ht?: unknown;
  total_tva?: unknown;
  total_ttc?: unknown;
  note?: string | null;
  categorie_operation?: string | null;
  livraison_adresse?: string | null;
  livraison_date?: string | null;
}

export type Rvb = [number, number, number];
const NOIR: Rvb = [20, 20, 20];
const GRIS: Rvb = [90, 90, 90];
const HAUT_PAGE = 20;
const BAS_TEXTE = 280;

export const OPERATIONS: Record<string, string> = {
  biens: "Livraison de biens",
  services: "Prestation de services",
  mixte: "Livraison de biens et prestation de services",
};

export const MENTION_FRANCHISE = "TVA non applicable, article 293 B du Code général des impôts.";
export const MENTION_ACCORD = "Bon pour accord : date, signature et mention « Bon pour accord ».";
export const MENTION_RETARD =
  "En cas de retard de paiement : pénalités au taux de 3 fois le taux d'intérêt légal et " +
  "indemnité forfaitaire pour frais de recouvrement de 40 € (art. L441-10 du Code de " +
  "commerce). Pas d'escompte pour paiement anticipé.";

export function nomLegal(e: EntreprisePdf): string {
  return e.raison_sociale || e.nom || "";
}

export function texte(
  doc: jsPDF,
  contenu: string | string[],
  x: number,
  y: number,
  taille: number,
  couleur: Rvb,
  gras = false,
  options?: object,
) {
  doc.setFont(POLICE, gras ? "bold" : "normal");
  doc.setFontSize(taille);
  doc.setTextColor(...couleur);
  doc.text(contenu, x, y, options);
}

/** Height in mm of one line of text at a font size (the library's line height factor, 1.15). */
const hauteurLigne = (taille: number) => (taille * 1.15 * 25.4) / 72;

function lignesEntreprise(e: EntreprisePdf): string[] {
  const joindre = (...parts: (string | null | undefined | false)[]) => parts.filter(Boolean).join(" · ");
  return [
    ...(e.adresse ? e.adresse.split(/\r?\n/) : []),
    joindre(e.email, e.telephone),
    e.site ?? "",
    joindre(e.siret && `SIRET ${e.siret}`, e.ape && `APE ${e.ape}`),
    e.tva_numero ? `TVA ${e.tva_numero}` : "",
    e.immatriculation ?? "",
  ].filter((l) => l.trim() !== "");
}

/** The legal paragraphs printed under the totals, in order. */
export function mentionsDocument(e: EntreprisePdf, d: DocumentPdf): string[] {
  const devis = d.type === "devis";
  const franchise = !e.tva_applicable;
  const paragraphes: string[] = [];
  if (!devis) {
    const facturation = [
      d.client_siren && `SIREN du client : ${d.client_siren}`,
      d.categorie_operation && OPERATIONS[d.categorie_operation] && `Opération : ${OPERATIONS[d.categorie_operation]}`,
      d.livraison_adresse && `Livraison : ${d.livraison_adresse.split(/\r?\n/).filter(Boolean).join(", ")}`,
      d.livraison_date && `Date de livraison : ${datePdf(d.livraison_date)}`,
      !franchise && e.tva_debits && "Option pour le paiement de la taxe d'après les débits",
    ].filter(Boolean);
    if (facturation.length) paragraphes.push(facturation.join(" · "));
  }
  if (franchise) paragraphes.push(MENTION_FRANCHISE);
  if (d.note) paragraphes.push(d.note);
  if (devis) paragraphes.push(MENTION_ACCORD);
  else {
    if (e.iban) paragraphes.push(`Règlement par virement : IBAN ${e.iban}`);
    paragraphes.push(MENTION_RETARD);
  }
  if (e.mentions) paragraphes.push(e.mentions);
  return paragraphes;
}

const cents = (x: unknown) => Math.round(lireNombre(x) * 100);

/** The VAT lines of the totals: one per rate with that rate's base when the document has several (as the
 * law asks), as long as they add up to the stored VAT; otherwise the one stored total. */
export function lignesTva(document: DocumentPdf): [string, string][] {
  const groupes = ventilationDoc(
    { type: document.type, lignes: (document.lignes ?? []) as never, remise: document.remise as number },
    true,
  ).groupes;
  const somme = groupes.reduce((t, g) => t + cents(g.tva), 0);
  if (groupes.length > 1 && somme === cents(document.total_tva)) {
    return groupes.map((g) => [`TVA ${virgule(g.taux)} % sur ${montantPdf(g.base)}`, montantPdf(g.tva)]);
  }
  return [["TVA", montantPdf(document.total_tva)]];
}

export function pdfFacture(entreprise: EntreprisePdf, document: DocumentPdf): jsPDF {
  const { doc, tableau } = nouveauPdf();
  const accent = couleurRvb(themeEntreprise(entreprise).accent || "#38B6FF");
  const devis = document.type === "devis";
  const avoir = document.type === "avoir";
  const avecTva = Boolean(entreprise.tva_applicable);

  doc.setFillColor(...accent);
  doc.rect(0, 0, 210, 4, "F");

  texte(doc, nomLegal(entreprise), 18, 22, 20, NOIR, true);
  texte(doc, lignesEntreprise(entreprise), 18, 29, 9, GRIS);

  texte(doc, devis ? "DEVIS" : avoir ? "AVOIR" : "FACTURE", 192, 22, 22, accent, true, { align: "right" });
  texte(doc, `N° ${document.numero ?? ""}`, 192, 29, 10, NOIR, true, { align: "right" });
  texte(doc, `Date : ${datePdf(document.date_emission)}`, 192, 35, 10, GRIS, false, { align: "right" });
  if (document.echeance) {
    texte(doc, `${devis ? "Valable jusqu'au" : "Échéance"} : ${datePdf(document.echeance)}`, 192, 40, 10, GRIS, false, { align: "right" });
  }

  doc.setFillColor(246, 246, 246);
  doc.roundedRect(112, 50, 80, 32, 2, 2, "F");
  texte(doc, devis ? "DEVIS POUR" : avoir ? "AVOIR POUR" : "FACTURÉ À", 117, 56, 8, [120, 120, 120]);
  texte(doc, document.client_nom || "—", 117, 62, 11, NOIR, true);
  doc.setFontSize(9);
  const client = [document.client_adresse, document.client_email]
    .filter((l): l is string => Boolean(l))
    .flatMap((l) => doc.splitTextToSize(l, 70) as string[]);
  texte(doc, client, 117, 67, 9, [70, 70, 70]);

  if (document.objet) {
    texte(doc, "Objet : ", 18, 92, 10, NOIR, true);
    texte(doc, document.objet, 32, 92, 10, NOIR);
  }

  const lignes = document.lignes ?? [];
  const numerique = (largeur: number) => ({ halign: "right" as const, cellWidth: largeur });
  tableau(doc, {
    startY: document.objet ? 98 : 92,
    margin: { left: 18, right: 18, top: HAUT_PAGE, bottom: 20 },
    theme: "grid",
    head: [["Désignation", "Qté", "Prix unit. HT", ...(avecTva ? ["TVA"] : []), "Total HT"]],
    body: lignes.map((l) => [
      String(l.designation ?? ""),
      virgule(l.quantite ?? ""),
      montantPdf(lireNombre(l.prix_ht)),
      ...(avecTva ? [`${virgule(l.tva ?? 0)} %`] : []),
      montantPdf(totalLigne(l)),
    ]),
    styles: { font: POLICE, fontSize: 9.5, cellPadding: 3, textColor: [30, 30, 30], lineColor: [230, 230, 230] },
    headStyles: { fillColor: accent, textColor: [255, 255, 255], fontStyle: "bold" },
    columnStyles: avecTva
      ? { 1: numerique(16), 2: numerique(30), 3: numerique(18), 4: numerique(30) }
      : { 1: numerique(16), 2: numerique(30), 3: numerique(30) },
  });

  let y = finTableau(doc) + 8;
  const totaux: [string, string][] = [];
  if (lireNombre(document.remise) !== 0) totaux.push(["Remise", `- ${montantPdf(document.remise)}`]);
  totaux.push(["Total HT", montantPdf(document.total_ht)]);
  if (avecTva) totaux.push(...lignesTva(document));
  const hauteurTotaux = totaux.length * 6 + 2 + 8;
  if (y + hauteurTotaux > BAS_TEXTE) {
    doc.addPage();
    y = HAUT_PAGE;
  }
  for (const [label, montant] of totaux) {
    texte(doc, label, 150, y, 10, NOIR, false, { align: "right" });
    texte(doc, montant, 192, y, 10, NOIR, false, { align: "right" });
    y += 6;
  }
  doc.setDrawColor(...accent);
  doc.line(120, y - 3, 192, y - 3);
  y += 2;
  texte(doc, avecTva ? "Total TTC" : "Total à payer", 150, y, 12, NOIR, true, { align: "right" });
  texte(doc, montantPdf(document.total_ttc), 192, y, 12, NOIR, true, { align: "right" });
  y += 8 + 6;

  const interligne = hauteurLigne(8.5);
  doc.setFontSize(8.5);
  mentionsDocument(entreprise, document).forEach((paragraphe, i) => {
    if (i > 0) y += interligne;
    for (const ligne of doc.splitTextToSize(paragraphe, 174) as string[]) {
      if (y > BAS_TEXTE) {
        doc.addPage();
        y = HAUT_PAGE;
      }
      texte(doc, ligne, 18, y, 8.5, GRIS);
      y += interligne;
    }
  });

  const pied = [nomLegal(entreprise), entreprise.siret && `SIRET ${entreprise.siret}`, entreprise.ape && `APE ${entreprise.ape}`]
    .filter(Boolean)
    .join(" · ");
  texte(doc, pied, 105, 289, 8, [150, 150, 150], false, { align: "center" });
  return doc;
}
