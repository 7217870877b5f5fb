// Files a supplier invoice attached to a mail into the received invoices: the file stored, the data
// the reader finds in it, a guessed supplier, amount and due date. A file is known by the SHA-256 of
// its bytes, so that the same file received twice is filed once; the service's unique keys on
// received invoices catch the rest. Everything the row needs is read before the file is stored, and
// a row the service refuses leaves no stored file behind.
import { base } from "../../donnees/base";
import { estDoublon, valeurDe } from "../../donnees/reponse";
import { cheminStockage, deposerFichier, retirerFichier } from "../../donnees/stockage";
import { extensionNettoyee, octetsDeBase64 } from "../../donnees/fichiers";
import type { MailTri, PieceTri } from "../../donnees/typesNatifs";
import { formaterEuros, jourIso } from "../../kit/format";
import { majuscule } from "../../kit/texte";
import { lireFactureRecue, type DonneesFacture } from "../../ventes/lectureFactureRecue";
import { ajouterJours, normaliserFournisseur } from "../partages/recues";
import { couper, dateDuMail, etapeEchouee, expediteurTri, majTri, noterTri, sourceMail } from "./journal";
import { texteSansCitation } from "./texte";
import type { ContactTri, ContexteTri, CompteursTri } from "./types";

export const MOTS_FACTURE = /(factur|invoice|rechnung|fattura|\bavoir\b|note d['’]honoraires|receipt|re[çc]u de paiement)/i;
export const MOTS_HORS_FACTURE =
  /(devis|quote|quotation|proforma|pro-forma|bon de commande|purchase order|bon de livraison|\bcgv\b|conditions g[ée]n[ée]rales|catalogue|brochure|tarifs?\b|plaquette|menu)/i;

export type RaisonFacture = "donnees" | "nom" | "mail";

const TEXTE_LU = 3000;
const MONTANT_MAX = 10_000_000;
const DEJA = " · déjà dans Factures reçues";

const estPdf = (piece: PieceTri) => piece.nom.toLowerCase().endsWith(".pdf") || piece.type_mime.toLowerCase() === "application/pdf";

/** Why an attachment that the reader could not read is still taken for an invoice, or null. */
export function raisonFacture(mail: Pick<MailTri, "objet" | "texte">, piece: PieceTri): RaisonFacture | null {
  if (piece.base64 === null) return null;
  const nom = piece.nom.toLowerCase();
  if (nom.endsWith(".xml") || piece.type_mime.toLowerCase().endsWith("/xml")) return "donnees";
  if (!estPdf(piece) || MOTS_HORS_FACTURE.test(piece.nom)) return null;
  if (MOTS_FACTURE.test(piece.nom)) return "nom";
  const lu = `${mail.objet}\n${texteSansCitation(mail.texte).slice(0, TEXTE_LU)}`;
  return MOTS_FACTURE.test(lu) && !MOTS_HORS_FACTURE.test(mail.objet) ? "mail" : null;
}

const LIBELLE_MONTANT =
  "(?:total(?:\\s*(?:ttc|à\\s*payer|a\\s*payer|due|dû))?|montant(?:\\s*(?:ttc|total|" +
  "à\\s*payer|a\\s*payer|dû|du))?|net\\s*à\\s*payer|amount(?:\\s*due)?|à\\s*régler|" +
  "a\\s*regler)";
const NOMBRE_MONTANT = "(\\d{1,3}(?:[ .\\u202f\\u00a0]\\d{3})+(?:[.,]\\d{1,2})?|\\d+(?:[.,]\\d{1,2})?)";
const MONTANT = new RegExp(
  `${LIBELLE_MONTANT}\\s*(?:est\\s+de|de|:|=)?\\s*:?\\s*€?\\s*${NOMBRE_MONTANT}\\s*(?:€|\\beur\\b|euros?\\b)`,
  "i",
);

/** The amount a mail's text announces ("Montant TTC : 1 234,50 €"), or null. */
export function montantDansTexte(texte: string): number | null {
  const trouve = MONTANT.exec(texteSansCitation(texte));
  if (!trouve) return null;
  let nombre = trouve[1].replace(/[ \u202f\u00a0]/g, "");
  if (/,\d{1,2}$/.test(nombre)) nombre = nombre.replace(/\./g, "").replace(",", ".");
  else if (/\.\d{3}$/.test(nombre)) nombre = nombre.replace(/\./g, "");
  const montant = Number(nombre);
  return Number.isFinite(montant) && montant > 0 && montant < MONTANT_MAX ? montant : null;
}

export async function empreinteSha256(octets: Uint8Array<ArrayBuffer>): Promise<string> {
  const condense = new Uint8Array(await crypto.subtle.digest("SHA-256", octets));
  return Array.from(condense, (o) => o.toString(16).padStart(2, "0")).join("");
}

const minuscules = (t: string | null | undefined) => (t ?? "").toLowerCase();

/** "fournisseur" in "compta@fournisseur.fr": the name before the top-level domain. */
function motDuDomaine(adresse: string): string {
  const domaine = adresse.slice(adresse.indexOf("@") + 1);
  const morceaux = adresse.includes("@") ? domaine.split(".") : [];
  return morceaux.length >= 2 ? morceaux[morceaux.length - 2] : "";
}

/** A case-insensitive exact match as an `ilike` pattern: its wildcards escaped (the service reads `*` as `%`). */
const motifExact = (t: string) => t.replace(/[\\%_]/g, "\\$&").replace(/\*/g, "_");

interface FacturePrecedente {
  categorie: string | null;
  fournisseur_id: string | null;
  fournisseur_nom: string;
}

async function precedenteDe(ctx: ContexteTri, nom: string): Promise<FacturePrecedente | undefined> {
  if (!nom) return undefined;
  const data = valeurDe(
    await base
      .from("factures_recues")
      .select("categorie, fournisseur_id, fournisseur_nom")
      .eq("entreprise_id", ctx.e)
      .neq("statut", "refusee")
      .ilike("fournisseur_nom", motifExact(nom))
      .order("created_at", { ascending: false })
      .limit(20),
  );
  return ((data ?? []) as FacturePrecedente[]).find((f) => minuscules(f.fournisseur_nom) === minuscules(nom));
}

function jourDuMail(mail: MailTri): string | null {
  const t = Date.parse(mail.date);
  return Number.isNaN(t) ? null : jourIso(new Date(t));
}

function noteDe(d: DonneesFacture, mail: MailTri): string {
  const date = dateDuMail(mail);
  const quand = date ? ` le ${date}` : "";
  return d.lu_auto
    ? `Reçue par mail de ${expediteurTri(mail)}${quand}.`
    : `À compléter : reçue par mail de ${expediteurTri(mail)}${quand}, sans données lisibles (vérifie le fournisseur et le montant).`;
}

/** Files one attachment of a message when it is a supplier invoice. */
export async function traiterFacture(ctx: ContexteTri, mail: MailTri, piece: PieceTri, compteurs: CompteursTri): Promise<void> {
  if (piece.base64 === null) return;
  const octets = octetsDeBase64(piece.base64);
  const d = await lireFactureRecue(piece.nom, octets, piece.type_mime);
  if (!d.lu_auto && raisonFacture(mail, piece) === null) return;

  const empreinte = await empreinteSha256(octets);
  const de = minuscules(mail.de);
  const fournisseurs = ctx.contacts.filter((c) => c.type === "fournisseur");
  const contact: ContactTri | undefined = fournisseurs.find((c) => de && minuscules(c.email) === de);
  const nom = couper(
    [d.fournisseur_nom, contact?.societe, contact?.nom, mail.de_nom, majuscule(motDuDomaine(mail.de))].find((n) => n && n.trim()) ?? "",
    200,
  );
  const seule = mail.pieces.filter((p) => p.base64 !== null).length === 1;
  const montant = d.lu_auto ? d.montant_ttc : seule ? (montantDansTexte(mail.texte) ?? 0) : 0;
  const resume = couper(
    `Facture ${nom || piece.nom}${montant !== 0 ? ` · ${formaterEuros(montant)}` : ""}${d.lu_auto ? "" : " · à compléter"}`,
    300,
  );

  const entree = await noterTri(
    ctx,
    mail,
    `facture:${empreinte}`,
    "facture",
    {
      methode: d.format,
      resume,
      details: { fichier_nom: piece.nom, empreinte },
    },
    compteurs,
  );
  if (!entree) return;

  const connue = valeurDe(
    await base.from("factures_recues").select("id").eq("entreprise_id", ctx.e).eq("empreinte", empreinte).limit(1).maybeSingle(),
  );
  if (connue) {
    await majTri(entree.id, { statut: "deja", facture_id: (connue as { id: string }).id, resume: couper(resume + DEJA, 300) });
    return;
  }

  const precedente = await precedenteDe(ctx, nom);
  const extension = extensionNettoyee(piece.nom, "pdf", 5);
  const type = extension === "xml" ? "application/xml" : "application/pdf";
  let chemin: string;
  try {
    chemin = await deposerFichier(cheminStockage(ctx.e, "recues", extension), new Blob([octets], { type }));
  } catch (e) {
    await etapeEchouee(entree.id, compteurs, e);
    return;
  }

  const normalise = normaliserFournisseur(nom);
  const parNom = normalise ? fournisseurs.find((c) => normaliserFournisseur(c.societe || c.nom || "") === normalise) : undefined;
  const dateFacture = d.date_facture ?? jourDuMail(mail) ?? jourIso();
  let ligne: { id: string };
  try {
    ligne = valeurDe(
      await base
        .from("factures_recues")
        .insert({
          entreprise_id: ctx.e,
          type_document: d.type_document,
          fournisseur_nom: nom,
          fournisseur_siren: d.fournisseur_siren,
          fournisseur_siret: d.fournisseur_siret,
          fournisseur_tva: d.fournisseur_tva,
          fournisseur_id: contact?.id ?? parNom?.id ?? precedente?.fournisseur_id ?? null,
          numero: d.numero,
          date_facture: dateFacture,
          echeance: d.echeance ?? ajouterJours(dateFacture, ctx.delai),
          devise: d.devise,
          montant_ht: d.montant_ht,
          tva: d.tva,
          montant_ttc: montant,
          iban: d.iban,
          bic: d.bic,
          categorie: precedente?.categorie || ctx.categorie || "Autre",
          format: d.format,
          profil: d.profil,
          lu_auto: d.lu_auto,
          source: "mail",
          fichier: chemin,
          fichier_nom: couper(piece.nom, 200),
          empreinte,
          source_mail: sourceMail(ctx, mail),
          donnees: { lignes: d.lignes, xml_nom: d.xml_nom, a_completer: !d.lu_auto },
          note: noteDe(d, mail),
        })
        .select("id")
        .single(),
    ) as { id: string };
  } catch (e) {
    await retirerFichier(chemin).catch(() => undefined);
    if (estDoublon(e)) await majTri(entree.id, { statut: "deja", resume: couper(resume + DEJA, 300) });
    else await etapeEchouee(entree.id, compteurs, e);
    return;
  }
  const id = ligne.id;
  await majTri(entree.id, { statut: "fait", facture_id: id });
  compteurs.factures += 1;
  compteurs.dernier = { type: "facture", resume };
}
