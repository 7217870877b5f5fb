// The purchasing page's writes: orders saved, sent, received, cancelled and deleted; suppliers and
// their terms. Each announces its tables and notes the firm's activity where it says so.
import { appelRpc, base, commandesNatives, inserer, invalider, modifier, noterJournal, supprimer, valeurDe } from "../../donnees";
import { lireMontant, lireNombre } from "../../kit";
import { pdfBonBase64, nomPdfBon } from "../../pdf/bonCommande";
import type { EntreprisePdf } from "../../pdf/facture";
import { totauxBon } from "../../ventes/bonCommande";
import type { BonEdite } from "./bons";
import { normaliserConditions, type Conditions, type FormulaireConditions } from "./conditions";
import type { BonCommande, Contact } from "../../donnees/lignes";

const cible = (b: Pick<BonCommande, "numero" | "fournisseur_nom">) => (b.fournisseur_nom ? `${b.numero} · ${b.fournisseur_nom}` : b.numero);

/** The order's lines as saved: blank designations dropped, numbers read as typed in French, a price that
 * does not read refused in French. */
export function lignesAEnregistrer(b: BonEdite) {
  const lignes = b.lignes
    .filter((l) => String(l.designation ?? "").trim() !== "")
    .map((l) => ({
      ...l,
      designation: String(l.designation).trim(),
      quantite: lireNombre(l.quantite),
      prix_ht: lireMontant(l.prix_ht, "Prix d'achat"),
      tva: lireNombre(l.tva),
      recu: lireNombre(l.recu),
    }));
  if (lignes.length === 0) throw new Error("Ajoute au moins un article.");
  if (lignes.some((l) => l.quantite <= 0)) throw new Error("Chaque article doit avoir une quantité.");
  if (lignes.some((l) => l.prix_ht < 0)) throw new Error("Un prix d'achat ne peut pas être négatif.");
  return lignes;
}

/** Saves an order: a new one is inserted as a draft and numbered by the service. */
export async function enregistrerBon(
  entrepriseId: string,
  b: BonEdite,
  fournisseur: Contact | null,
  conditions: Conditions | undefined,
  aujourdhui: string,
): Promise<BonCommande> {
  const lignes = lignesAEnregistrer(b);
  const t = totauxBon(lignes, b.frais_port);
  const fiche = {
    fournisseur_id: fournisseur?.id ?? null,
    fournisseur_nom: fournisseur ? fournisseur.societe || fournisseur.nom || "" : "",
    fournisseur_email: conditions?.email_commande || fournisseur?.email || "",
    date: b.date || aujourdhui,
    attendu_le: b.attendu_le || null,
    lignes,
    frais_port: lireNombre(b.frais_port),
    note: b.note ?? "",
    total_ht: t.ht,
    total_tva: t.tva,
    total_ttc: t.ttc,
  };
  if (b.id) {
    const ligne = valeurDe(await base.from("bons_commande").update(fiche).eq("id", b.id).select().single()) as BonCommande;
    invalider("bons_commande");
    return ligne;
  }
  const nouveau = await inserer<BonCommande>("bons_commande", { ...fiche, entreprise_id: entrepriseId, numero: "", statut: "brouillon" });
  noterJournal(entrepriseId, "a préparé la commande", cible(nouveau));
  return nouveau;
}

/** Gives the order's supplier to its products that have none yet; a failure changes nothing else. */
export async function attribuerFournisseur(produitsSansFournisseur: string[], fournisseurId: string): Promise<void> {
  if (produitsSansFournisseur.length === 0) return;
  try {
    valeurDe(await base.from("produits").update({ fournisseur_id: fournisseurId }).in("id", produitsSansFournisseur));
    invalider("produits");
  } catch {
    // the products keep having no supplier
  }
}

/** Marks an order sent (a draft becomes `envoye`) to an address, and keeps a new address in the supplier's terms. */
export async function marquerEnvoye(
  entrepriseId: string,
  b: BonCommande,
  adresse: string,
  conditions: Conditions | undefined,
  fournisseur: Contact | null,
): Promise<void> {
  await modifier("bons_commande", b.id, {
    statut: b.statut === "brouillon" ? "envoye" : b.statut,
    envoye_le: new Date().toISOString(),
    fournisseur_email: adresse,
  });
  if (b.fournisseur_id && adresse && adresse !== (conditions?.email_commande ?? "") && adresse !== (fournisseur?.email ?? "")) {
    try {
      valeurDe(
        await base
          .from("fournisseurs_conditions")
          .upsert({ contact_id: b.fournisseur_id, entreprise_id: entrepriseId, email_commande: adresse }, { onConflict: "contact_id" }),
      );
      invalider("fournisseurs_conditions");
    } catch {
      // the order is sent all the same; the terms keep their address
    }
  }
}

export interface Courrier {
  cle: string;
  adresse: string;
  objet: string;
  texte: string;
}

/** Sends the order by mail with its PDF, a copy going to the sent folder when the mailbox names one. */
export async function envoyerBonParMail(entreprise: EntreprisePdf, b: BonCommande, courrier: Courrier): Promise<void> {
  const dossiers = await commandesNatives.mail.dossiers(courrier.cle).catch(() => []);
  const envoyes = dossiers.find((d) => d.role === "sent")?.nom ?? null;
  const base64 = await pdfBonBase64(entreprise, b);
  await commandesNatives.mail.envoyer(courrier.cle, {
    a: [courrier.adresse.trim()],
    cc: [],
    objet: courrier.objet,
    texte: courrier.texte,
    pieces: [{ nom: nomPdfBon(b), type_mime: "application/pdf", base64 }],
    dossier_envoyes: envoyes,
  });
}

export function noterEnvoi(entrepriseId: string, b: BonCommande, parMail: boolean): void {
  noterJournal(entrepriseId, parMail ? "a envoyé la commande" : "a passé la commande", cible(b));
}

export interface Arrivees {
  recus: { i: number; q: number }[];
  clore: boolean;
  facture: { montant_ttc: number; tva: number; date: string; justificatif: string | null } | null;
  remarque: string;
}

export async function recevoirBon(b: BonCommande, arrivees: Arrivees): Promise<{ ecart: string | null }> {
  const r = await appelRpc<{ ecart: string | null }>("recevoir_bon", { b: b.id, ...arrivees, remarque: arrivees.remarque.trim() });
  for (const t of ["bons_commande", "produits", "mouvements_stock", "depenses", "journal"]) invalider(t);
  return r;
}

export async function annulerBon(entrepriseId: string, b: BonCommande): Promise<void> {
  await modifier("bons_commande", b.id, { statut: "annule" });
  noterJournal(entrepriseId, "a annulé la commande", b.numero);
}

export async function supprimerBrouillon(b: BonCommande): Promise<void> {
  await supprimer("bons_commande", b.id);
}

export async function creerFournisseur(
  entrepriseId: string,
  champs: { societe: string; nom: string; email: string; telephone: string },
  formulaire: FormulaireConditions,
): Promise<Contact> {
  const societe = champs.societe.trim();
  const nom = champs.nom.trim() || societe;
  if (!nom) throw new Error("Donne au moins un nom.");
  const contact = await inserer<Contact>("contacts", {
    entreprise_id: entrepriseId,
    type: "fournisseur",
    nom,
    societe,
    email: champs.email.trim(),
    telephone: champs.telephone.trim(),
  });
  await inserer("fournisseurs_conditions", {
    contact_id: contact.id,
    entreprise_id: entrepriseId,
    ...normaliserConditions({ ...formulaire, note: "" }),
  });
  noterJournal(entrepriseId, "a ajouté le fournisseur", societe || nom);
  return contact;
}

export async function enregistrerConditions(entrepriseId: string, contactId: string, formulaire: FormulaireConditions): Promise<void> {
  valeurDe(
    await base
      .from("fournisseurs_conditions")
      .upsert(
        { contact_id: contactId, entreprise_id: entrepriseId, ...normaliserConditions(formulaire), updated_at: new Date().toISOString() },
        { onConflict: "contact_id" },
      ),
  );
  invalider("fournisseurs_conditions");
}
