// The customers page: the firm's contacts with their tags, and their import from a spreadsheet.
import { useMemo, useState } from "react";
import { Badge, Bouton, Page, Tableau, useContexte, type Colonne } from "../kit";
import { useLignes } from "../donnees";
import { ImportCsv } from "./ImportCsv";
import { cleDoublon } from "./importCsv/correspondance";
import { CHAMPS_CLIENTS, MODELE_CLIENTS, importerContacts, type ContactExistant } from "./contacts/importContacts";

interface Contact extends ContactExistant {
  nom: string;
  type: string;
  societe: string | null;
  telephone: string | null;
}

const COLONNES: Colonne<Contact>[] = [
  { titre: "Nom", rendu: (c) => c.nom, tri: (c) => c.nom },
  { titre: "Société", rendu: (c) => c.societe || "—", tri: (c) => c.societe ?? "" },
  { titre: "E-mail", rendu: (c) => c.email || "—", tri: (c) => c.email ?? "" },
  { titre: "Téléphone", rendu: (c) => c.telephone || "—" },
  { titre: "Étiquettes", rendu: (c) => (c.etiquettes ?? []).map((t) => <Badge key={t}>{t}</Badge>) },
];

export default function Contacts() {
  const { entreprise } = useContexte();
  const e = entreprise?.id ?? null;
  const { lignes: contacts } = useLignes<Contact>("contacts", e, { ordre: "nom", limite: 20_000 });
  const [importer, setImporter] = useState(false);
  const emails = useMemo(() => new Set(contacts.map((c) => cleDoublon(c.email ?? "")).filter(Boolean)), [contacts]);
  if (!e) return null;
  return (
    <Page titre="Clients" actions={<Bouton onClick={() => setImporter(true)}>Importer des clients</Bouton>}>
      <Tableau
        lignes={contacts}
        colonnes={COLONNES}
        cle={(c) => c.id}
        recherche={(c) => [c.nom, c.societe, c.email, c.telephone, ...(c.etiquettes ?? [])].join(" ")}
        unite={["client", "clients"]}
        parPage={100}
      />
      {importer && (
        <ImportCsv
          titre="Importer des clients"
          champs={CHAMPS_CLIENTS}
          modele={MODELE_CLIENTS}
          doublon={{ champ: "email", nom: "même e-mail", existants: emails }}
          onImporter={(lignes, maj) => importerContacts(lignes, maj, e, contacts)}
          onFermer={() => setImporter(false)}
          unite={["client", "clients"]}
        />
      )}
    </Page>
  );
}
