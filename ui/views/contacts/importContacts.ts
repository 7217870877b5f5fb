// Customers from a spreadsheet: the fields the import dialog offers, its template, and the writes.
import { base, invalider, valeurDe } from "../../donnees";
import type { ChampImport, LigneImport, ResultatImport } from "../partages/importCsv/correspondance";
import { cleDoublon } from "../partages/importCsv/correspondance";

export const CHAMPS_CLIENTS: ChampImport[] = [
  { id: "prenom", nom: "Prénom", indices: ["prénom", "prenom", "first name", "firstname"] },
  {
    id: "nom",
    nom: "Nom",
    obligatoire: true,
    indices: ["nom", "last name", "lastname", "nom de famille", "name", "nom complet", "client"],
  },
  { id: "societe", nom: "Société", indices: ["société", "societe", "company", "entreprise", "raison sociale"] },
  { id: "email", nom: "E-mail", indices: ["email", "e-mail", "mail", "courriel", "adresse e-mail"] },
  { id: "telephone", nom: "Téléphone", indices: ["téléphone", "telephone", "phone", "tel", "portable", "mobile"] },
  { id: "adresse", nom: "Adresse", indices: ["adresse", "address1", "address", "rue", "default address address1"] },
  { id: "code_postal", nom: "Code postal", indices: ["code postal", "cp", "zip", "postal code", "default address zip"] },
  { id: "ville", nom: "Ville", indices: ["ville", "city", "commune", "default address city"] },
  { id: "etiquettes", nom: "Étiquettes", indices: ["étiquettes", "etiquettes", "tags", "tag", "segment"] },
  { id: "note", nom: "Note", indices: ["note", "notes", "commentaire", "remarque"] },
];

export const MODELE_CLIENTS = {
  nom: "Modèle clients.csv",
  lignes: [
    CHAMPS_CLIENTS.map((c) => c.nom),
    [
      "Camille",
      "Martin",
      "",
      "camille.martin@exemple.fr",
      "06 12 34 56 78",
      "12 rue des Lilas",
      "44000",
      "Nantes",
      "vip, newsletter",
      "Préfère être contactée par e-mail",
    ],
  ],
};

export interface ContactExistant {
  id: string;
  email?: string | null;
  etiquettes?: string[] | null;
  note?: string | null;
}

/**
 * The two writes of an import, one after the other; each throws with the service's message.
 * `modifier` tells whether the service changed the contact (false when it was deleted meanwhile,
 * or is out of the user's reach).
 */
export interface EcrituresContacts {
  modifier(id: string, patch: Record<string, unknown>): Promise<boolean>;
  insererLot(lignes: Record<string, unknown>[]): Promise<void>;
}

export const ecrituresContacts: EcrituresContacts = {
  async modifier(id, patch) {
    const modifies = valeurDe(await base.from("contacts").update(patch).eq("id", id).select("id"));
    return (modifies?.length ?? 0) > 0;
  },
  async insererLot(lignes) {
    valeurDe(await base.from("contacts").insert(lignes));
  },
};

export const TAILLE_LOT = 500;

const joindre = (morceaux: (string | undefined)[], sep: string) =>
  morceaux
    .map((m) => (m ?? "").trim())
    .filter((m) => m !== "")
    .join(sep);

const decouperEtiquettes = (texte: string | undefined) =>
  (texte ?? "")
    .split(/[,;|]/)
    .map((e) => e.trim())
    .filter((e) => e !== "");

export async function importerContacts(
  lignes: LigneImport[],
  majExistants: boolean,
  entrepriseId: string,
  contacts: ContactExistant[],
  ecritures: EcrituresContacts = ecrituresContacts,
): Promise<ResultatImport> {
  const parEmail = new Map<string, ContactExistant>();
  for (const c of contacts) if (cleDoublon(c.email ?? "") !== "") parEmail.set(cleDoublon(c.email ?? ""), c);
  const nouveaux: Record<string, unknown>[] = [];
  let maj = 0;
  let ignores = 0;
  try {
    for (const ligne of lignes) {
      const nom = joindre([ligne.prenom, ligne.nom], " ");
      const etiquettes = decouperEtiquettes(ligne.etiquettes);
      const adresse = joindre([ligne.adresse, joindre([ligne.code_postal, ligne.ville], " ")], "\n");
      const email = (ligne.email ?? "").trim();
      const existant = email !== "" ? parEmail.get(cleDoublon(email)) : undefined;
      if (existant) {
        if (!majExistants) {
          ignores++;
          continue;
        }
        const patch: Record<string, unknown> = { etiquettes: [...new Set([...(existant.etiquettes ?? []), ...etiquettes])] };
        if ((ligne.telephone ?? "").trim()) patch.telephone = ligne.telephone.trim();
        if ((ligne.societe ?? "").trim()) patch.societe = ligne.societe.trim();
        if (adresse) patch.adresse = adresse;
        if ((ligne.note ?? "").trim()) patch.note = joindre([existant.note ?? "", ligne.note], "\n");
        if (await ecritures.modifier(existant.id, patch)) maj++;
        else ignores++;
        continue;
      }
      const societe = (ligne.societe ?? "").trim();
      nouveaux.push({
        entreprise_id: entrepriseId,
        type: "client",
        nom: nom || societe || email,
        societe,
        email,
        telephone: (ligne.telephone ?? "").trim(),
        adresse,
        note: (ligne.note ?? "").trim(),
        etiquettes,
      });
    }
    for (let i = 0; i < nouveaux.length; i += TAILLE_LOT) {
      await ecritures.insererLot(nouveaux.slice(i, i + TAILLE_LOT));
    }
  } finally {
    invalider("contacts");
  }
  return { ajoutes: nouveaux.length, maj, ignores };
}
