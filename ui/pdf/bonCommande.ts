// The A4 purchase order sent to a supplier: the firm, "BON DE COMMANDE" with its number and dates,
// the supplier and delivery blocks, the lines, the totals and the note.
import type { jsPDF } from "jspdf";
import { lireNombre, virgule } from "../kit/format";
import { themeEntreprise } from "../kit/theme";
import { totauxBon } from "../ventes/bonCommande";
import { chargerPdf, finTableau, nouveauPdf, POLICE } from "./bibliotheque";
import { enregistrerFichier, nomFichierSur } from "./enregistrer";
import { nomLegal, texte, type EntreprisePdf, type Rvb } from "./facture";
import { couleurRvb, datePdf, montantPdf } from "./formats";
import type { LigneBon } from "../donnees/lignes";

export interface BonPdf {
  numero: string;
  date: string | null;
  attendu_le?: string | null;
  fournisseur_nom?: string | null;
  fournisseur_email?: string | null;
  lignes: Pick<LigneBon, "designation" | "reference" | "quantite" | "prix_ht" | "tva">[];
  frais_port?: unknown;
  note?: string | null;
}

const NOIR: Rvb = [20, 20, 20];
const GRIS: Rvb = [90, 90, 90];
const ETIQUETTE: Rvb = [120, 120, 120];

/** The theme's accent as red, green, blue; a 3-digit form has each digit doubled. */
function accentRvb(couleur: string): Rvb {
  const hex = couleur.replace("#", "");
  return couleurRvb(hex.length === 3 ? [...hex].map((c) => c + c).join("") : hex);
}

export function pdfBonSync(entreprise: EntreprisePdf, bon: BonPdf): jsPDF {
  const { doc, tableau } = nouveauPdf();
  const accent = accentRvb(themeEntreprise(entreprise).accent || "#38B6FF");
  const nom = nomLegal(entreprise);

  doc.setFillColor(...accent);
  doc.rect(0, 0, 210, 4, "F");
  texte(doc, nom, 18, 22, 18, NOIR, true);
  const identite = [
    ...(entreprise.adresse ? entreprise.adresse.split(/\r?\n/) : []),
    [entreprise.email, entreprise.telephone].filter(Boolean).join(" · "),
    entreprise.siret ? `SIRET ${entreprise.siret}` : "",
    entreprise.tva_numero ? `TVA ${entreprise.tva_numero}` : "",
  ].filter((l) => l.trim() !== "");
  texte(doc, identite, 18, 29, 9, GRIS);

  texte(doc, "BON DE COMMANDE", 192, 22, 18, accent, true, { align: "right" });
  texte(doc, `N° ${bon.numero}`, 192, 29, 10, NOIR, true, { align: "right" });
  texte(doc, `Date : ${datePdf(bon.date)}`, 192, 35, 10, GRIS, false, { align: "right" });
  if (bon.attendu_le) texte(doc, `Livraison souhaitée : ${datePdf(bon.attendu_le)}`, 192, 40, 10, GRIS, false, { align: "right" });

  doc.setFillColor(246, 246, 246);
  doc.roundedRect(112, 50, 80, 26, 2, 2, "F");
  texte(doc, "FOURNISSEUR", 117, 56, 8, ETIQUETTE);
  texte(doc, bon.fournisseur_nom || "—", 117, 62, 11, NOIR, true);
  if (bon.fournisseur_email) texte(doc, bon.fournisseur_email, 117, 67, 9, [70, 70, 70]);

  if (entreprise.adresse) {
    texte(doc, "À LIVRER À", 18, 56, 8, ETIQUETTE);
    doc.setFontSize(9.5);
    const livraison = [nom, ...entreprise.adresse.split(/\r?\n/)].flatMap((l) => doc.splitTextToSize(l, 80) as string[]);
    texte(doc, livraison, 18, 62, 9.5, NOIR);
  }

  const droite = (largeur: number) => ({ halign: "right" as const, cellWidth: largeur });
  tableau(doc, {
    startY: 84,
    margin: { left: 18, right: 18 },
    theme: "grid",
    head: [["Réf.", "Désignation", "Qté", "Prix unit. HT", "Total HT"]],
    body: bon.lignes.map((l) => [
      l.reference || "",
      String(l.designation ?? ""),
      virgule(l.quantite),
      montantPdf(lireNombre(l.prix_ht)),
      montantPdf(lireNombre(l.quantite) * lireNombre(l.prix_ht)),
    ]),
    styles: { font: POLICE, fontSize: 9.5, cellPadding: 3, textColor: [30, 30, 30], lineColor: [230, 230, 230] },
    headStyles: { fillColor: accent, textColor: [255, 255, 255], fontStyle: "bold" },
    columnStyles: { 0: { cellWidth: 28 }, 2: droite(16), 3: droite(30), 4: droite(30) },
  });

  const t = totauxBon(bon.lignes, bon.frais_port);
  let y = finTableau(doc) + 8;
  const rangs: [string, number][] = [];
  if (lireNombre(bon.frais_port) !== 0) rangs.push(["Frais de port HT", lireNombre(bon.frais_port)]);
  rangs.push(["Total HT", t.ht], ["TVA", t.tva]);
  for (const [label, montant] of rangs) {
    texte(doc, label, 150, y, 10, NOIR, false, { align: "right" });
    texte(doc, montantPdf(montant), 192, y, 10, NOIR, false, { align: "right" });
    y += 6;
  }
  doc.setDrawColor(...accent);
  doc.line(120, y - 3, 192, y - 3);
  y += 2;
  texte(doc, "Total TTC", 150, y, 12, NOIR, true, { align: "right" });
  texte(doc, montantPdf(t.ttc), 192, y, 12, NOIR, true, { align: "right" });
  y += 8;

  if (bon.note) {
    doc.setFontSize(9);
    texte(doc, doc.splitTextToSize(bon.note, 174) as string[], 18, y + 6, 9, [70, 70, 70]);
  }

  const pied = [nom, entreprise.siret && `SIRET ${entreprise.siret}`].filter(Boolean).join(" · ");
  texte(doc, pied, 105, 289, 8, [150, 150, 150], false, { align: "center" });
  return doc;
}

export async function pdfBon(entreprise: EntreprisePdf, bon: BonPdf): Promise<jsPDF> {
  await chargerPdf();
  return pdfBonSync(entreprise, bon);
}

export async function pdfBonBase64(entreprise: EntreprisePdf, bon: BonPdf): Promise<string> {
  const uri = (await pdfBon(entreprise, bon)).output("datauristring");
  return uri.slice(uri.indexOf(",") + 1);
}

export function nomPdfBon(bon: Pick<BonPdf, "numero" | "fournisseur_nom">): string {
  return nomFichierSur(`Bon de commande ${bon.numero}${bon.fournisseur_nom ? ` - ${bon.fournisseur_nom}` : ""}.pdf`);
}

/** Asks where to save the order's PDF, writes it and opens it; resolves without doing anything when cancelled. */
export async function telechargerPdfBon(entreprise: EntreprisePdf, bon: BonPdf): Promise<void> {
  const base64 = await pdfBonBase64(entreprise, bon);
  await enregistrerFichier({ nom: nomPdfBon(bon), base64, filtre: { name: "PDF", extensions: ["pdf"] }, ouvrir: true });
}
