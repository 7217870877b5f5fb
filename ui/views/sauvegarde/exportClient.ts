// One customer's data gathered into one archive (right of access and portability): the contact's
// own row, its rows of every table that can be picked by contact, its sales and signature requests,
// as CSV and as one JSON document, its stored documents, and a read-me addressed to the person with
// the firm's duties at its end.
import { appelRpc, base, noterJournal } from "../../donnees";
import type { Contact } from "../../donnees/lignes";
import { ecrivainBureau, ecrivainNavigateur } from "./ecrivains";
import { csvTable, dejaCompresse, horodatage, libelleTable, nomSur, sansSecrets, type Ligne } from "./regles";
import {
  lireTable,
  noterSauvegarde,
  telechargerStockage,
  type EntrepriseSauvegardee,
  type Progres,
  type ResultatSauvegarde,
} from "./sauvegarder";
import { dansLeBureau } from "../../plateforme/pont";

export function nomPersonne(c: Pick<Contact, "nom" | "societe" | "email">): string {
  return c.nom || c.societe || c.email || "ce client";
}

export function nomArchiveClient(c: Pick<Contact, "nom">): string {
  const nom = (c.nom || "client")
    .replace(/[^\p{L}\p{N} _-]/gu, "")
    .trim()
    .replace(/\s+/g, "-");
  return `Donnees-${nom}.zip`;
}

const AUCUN = "00000000-0000-0000-0000-000000000000";

/** A text as a quoted literal of a service filter: no character of it changes the filter. */
export function litteralFiltre(texte: string): string {
  return `"${texte.replace(/["\\]/g, "\\$&")}"`;
}

/** The paths of the stored files the rows name, inside the firm's folder, each once. */
export function fichiersDuClient(entrepriseId: string, documents: Ligne[], signatures: Ligne[]): string[] {
  const chemins = [...documents.map((d) => d.chemin), ...signatures.flatMap((s) => [s.fichier, s.document])];
  return [...new Set(chemins.filter((c): c is string => typeof c === "string" && c.startsWith(`${entrepriseId}/`)))];
}

export function lisezMoiClient(
  entreprise: { nom: string },
  nom: string,
  donnees: [string, Ligne[]][],
  fichiers: number,
  manquants: string[],
  d: Date = new Date(),
): string {
  const le = d.toLocaleDateString("fr-FR", { weekday: "long", day: "numeric", month: "long", year: "numeric" });
  const l = [
    `DONNÉES PERSONNELLES DE ${nom.toUpperCase()}`,
    `Détenues par ${entreprise.nom}, exportées le ${le} depuis le logiciel Vestrio.`,
    "",
    "Ce dossier contient la copie de toutes les informations enregistrées à ton sujet.",
    "",
    "tableaux/ — un fichier par sorte d'information (s'ouvre avec Excel, Numbers ou LibreOffice) :",
    ...donnees.map(
      ([t, lignes]) =>
        `   tableaux/${t}.csv — ` +
        `${t === "contacts" ? "ta fiche" : libelleTable(t)} (${lignes.length} ${lignes.length > 1 ? "lignes" : "ligne"})`,
    ),
    "donnees.json — les mêmes informations dans un format standard, lisible par un autre logiciel",
    "   (droit à la portabilité : format structuré, couramment utilisé et lisible par machine).",
    `fichiers/ — les documents te concernant (${fichiers}).`,
    ...(manquants.length ? [`   Non récupérés : ${manquants.join(", ")}`] : []),
    "",
    "─".repeat(60),
    "À L'ATTENTION DE L'ENTREPRISE (à retirer avant l'envoi)",
    "Source : CNIL, « Professionnels : comment répondre à une demande de droit d'accès ? » (cnil.fr).",
    "",
    "Avec cette copie, ta réponse doit aussi indiquer, dans ton message :",
    "  - pourquoi ces données sont utilisées (finalités : facturation, rendez-vous, fidélité…) ;",
    "  - les catégories de données (identité, coordonnées, achats, rendez-vous…) ;",
    "  - qui les reçoit (comptable, logiciels, prestataires), y compris hors de l'Union européenne ;",
    "  - combien de temps elles sont gardées (ou comment cette durée est fixée) ;",
    "  - ses autres droits (rectification, effacement, limitation, opposition) ;",
    "  - son droit de se plaindre auprès de la CNIL (https://www.cnil.fr/fr/plaintes) ;",
    "  - d'où viennent les données quand la personne ne les a pas données elle-même (par exemple une boutique en ligne).",
    "Délai : 1 mois au plus après la demande (3 mois si la demande est complexe, en prévenant dans le mois).",
    "La copie est gratuite. Envoie-la de façon sûre (pas sur un lien public).",
    "",
  ];
  return l.join("\r\n");
}

async function lignesOuRien(lire: () => PromiseLike<Ligne[]>): Promise<Ligne[]> {
  try {
    return (await lire()).map(sansSecrets);
  } catch {
    return [];
  }
}

/** Writes the customer's archive; a failure while writing drops the unfinished archive and is thrown. */
export async function exporterClient(
  entreprise: EntrepriseSauvegardee,
  contact: Contact,
  { chemin = null, progres = () => {} }: { chemin?: string | null; progres?: (p: Progres) => void },
): Promise<ResultatSauvegarde> {
  const nom = contact.nom || contact.societe || contact.email || "Client";
  progres({ etape: `Recherche des données de ${nom}`, fait: 0, total: 1 });
  let tables: { nom: string; a_contact: boolean }[];
  try {
    tables = (await appelRpc<{ nom: string; a_contact: boolean }[]>("sauvegarde_tables", { e: entreprise.id })).filter((t) => t.a_contact);
  } catch (e) {
    const message = e instanceof Error ? e.message : String(e);
    throw new Error(/admin/i.test(message) ? "L'export est réservé aux admins de l'entreprise." : message);
  }
  const total = tables.length + 4;
  let fait = 0;
  const duFirme = (table: string) => base.from(table).select("*").eq("entreprise_id", entreprise.id);
  const lue = await duFirme("contacts")
    .eq("id", contact.id)
    .maybeSingle()
    .then(
      (r) => r.data as Ligne | null,
      () => null,
    );
  const personne = sansSecrets(lue ?? (contact as unknown as Ligne));
  const donnees: [string, Ligne[]][] = [["contacts", [personne]]];
  for (const t of tables) {
    progres({ etape: libelleTable(t.nom), fait: ++fait, total });
    const lignes = await lignesOuRien(() => lireTable(t.nom, (q) => q.eq("entreprise_id", entreprise.id).eq("contact_id", contact.id)));
    if (lignes.length) donnees.push([t.nom, lignes]);
  }
  progres({ etape: "Ventes", fait: ++fait, total });
  const ventes = await lignesOuRien(() =>
    lireTable("ventes", (q) => q.eq("entreprise_id", entreprise.id).eq("details->>client_id", contact.id)),
  );
  if (ventes.length) donnees.push(["ventes", ventes]);
  progres({ etape: "Signatures", fait: ++fait, total });
  const factures = (donnees.find(([t]) => t === "factures")?.[1] ?? []).map((f) => String(f.id));
  const conditions = [
    ...(contact.email ? [`signataire_email.eq.${litteralFiltre(contact.email)}`] : []),
    ...(factures.length ? [`facture_id.in.(${factures.join(",")})`] : []),
  ];
  const signatures = await lignesOuRien(() =>
    lireTable("signatures", (q) => (conditions.length ? q.eq("entreprise_id", entreprise.id).or(conditions.join(",")) : q.eq("id", AUCUN))),
  );
  if (signatures.length) donnees.push(["signatures", signatures]);

  const nomArchive = `Donnees-${nomSur(nom)}-${horodatage()}.zip`;
  const ecrivain = dansLeBureau() ? await ecrivainBureau(entreprise.slug, nomArchive, chemin) : ecrivainNavigateur(nomArchive);
  try {
    for (const [t, lignes] of donnees) await ecrivain.texte(`tableaux/${t}.csv`, csvTable(lignes));
    const json = {
      format: "vestrio-export-personne",
      version: 1,
      exporte_le: new Date().toISOString(),
      entreprise: entreprise.nom,
      personne,
      donnees: Object.fromEntries(donnees),
    };
    await ecrivain.texte("donnees.json", JSON.stringify(json, null, 1));
    progres({ etape: "Documents", fait: ++fait, total });
    const documents = donnees.find(([t]) => t === "documents")?.[1] ?? [];
    const manquants: string[] = [];
    let fichiers = 0;
    for (const objet of fichiersDuClient(entreprise.id, documents, signatures)) {
      const court = objet.slice(entreprise.id.length + 1);
      try {
        await ecrivain.fichier(`fichiers/${court}`, await telechargerStockage(objet), !dejaCompresse(objet));
        fichiers++;
      } catch {
        manquants.push(court);
      }
    }
    await ecrivain.texte("LISEZ-MOI.txt", lisezMoiClient(entreprise, nom, donnees, fichiers, manquants));
    const archive = await ecrivain.fermer();
    const resultat: ResultatSauvegarde = {
      ...archive,
      tables: donnees.length,
      lignes: donnees.reduce((s, [, l]) => s + l.length, 0),
      fichiers,
      manquants,
    };
    await noterSauvegarde(entreprise, "client", resultat, { id: contact.id, nom: contact.nom || contact.societe || contact.email || "" });
    noterJournal(entreprise.id, "a exporté les données du client", nom);
    return resultat;
  } catch (e) {
    await ecrivain.annuler();
    throw e;
  }
}
