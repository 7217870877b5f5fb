// A contact's sheet: head with its actions, purchase figures, the activity, and the side column of
// coordinates, cards of other pages, tags and the permanent note.
import { useMemo, useState } from "react";
import { Avatar, Bouton, Carte, formaterEuros, LigneStats, MenuActions, Tiroir, useContexte } from "../../kit";
import { useLignes } from "../../donnees";
import { achatsContact, type DocumentClient, type VenteClient } from "./achats";
import { ActiviteFiche } from "./ActiviteFiche";
import type { EvenementContact } from "./activite";
import { CarteCoordonnees } from "./CarteCoordonnees";
import { CarteEtiquettes } from "./CarteEtiquettes";
import { CarteAffaires } from "../affaires/CarteAffaires";
import { CarteFidelite } from "../fidelite/CarteFidelite";
import { ExporterClient } from "../sauvegarde/ExporterClient";
import { ouvrirMail } from "./liens";
import { AUCUN_ACHAT, aSociete, clientDepuis, dateContact, instant, JOUR_MS, libelleType, nomAffiche, type AchatsContact } from "./modele";
import type { Contact, DocumentContact, NoteContact } from "../../donnees/lignes";
import styles from "./contacts.module.css";

export interface ProprietesFiche {
  contactId: string;
  etiquettes: string[];
  onFermer: () => void;
  onModifier: (contact: Contact) => void;
}

interface ProprietesFicheLue extends Omit<ProprietesFiche, "contactId" | "onModifier"> {
  contact: Contact;
  achats: AchatsContact;
  /** The contact's invoices and quotes. */
  documents: DocumentClient[];
  onModifier: () => void;
}

const COLONNES_DOCUMENTS = "id, type, statut, numero, objet, total_ttc, date_emission, payee_le, contact_id";

/** What the sales documents are prefilled with for this contact. */
export function preremplissage(c: Contact) {
  return { contact_id: c.id, client_nom: nomAffiche(c), client_email: c.email ?? "", client_adresse: c.adresse ?? "" };
}

function useDuContact<T>(table: string, contactId: string, colonnes: string, ordre: string) {
  const { entreprise } = useContexte();
  return useLignes<T>(table, entreprise?.id, { colonnes, ordre, desc: true, filtre: (q) => q.eq("contact_id", contactId), cle: contactId })
    .lignes;
}

/** The sheet of one contact: its row, its invoices and quotes, and the shop's sales made on its shop id. */
export function FicheContact({ contactId, onModifier, ...reste }: ProprietesFiche) {
  const { entreprise } = useContexte();
  const e = entreprise?.id;
  const { lignes: contacts, charge } = useLignes<Contact>("contacts", e, { filtre: (q) => q.eq("id", contactId), cle: contactId });
  const contact = contacts[0];
  const documents = useDuContact<DocumentClient>("factures", contactId, COLONNES_DOCUMENTS, "date_emission");
  const boutique = contact?.source_id ?? null;
  const { lignes: ventes } = useLignes<VenteClient>("ventes", boutique ? e : null, {
    colonnes: "id, date, brut, source, details",
    filtre: (q) => q.eq("details->>client_id", boutique),
    ordre: "date",
    desc: true,
    cle: boutique ?? "",
  });
  const achats = useMemo(
    () => (contact ? achatsContact([contact], ventes, documents).get(contact.id) : undefined) ?? AUCUN_ACHAT,
    [contact, ventes, documents],
  );
  if (!charge || !contact) return null;
  return <FicheLue contact={contact} achats={achats} documents={documents} onModifier={() => onModifier(contact)} {...reste} />;
}

function FicheLue({ contact, achats, documents, etiquettes, onFermer, onModifier }: ProprietesFicheLue) {
  const { aller, creer } = useContexte();
  const [maintenant] = useState(() => Date.now());
  const notes = useDuContact<NoteContact>("contact_notes", contact.id, "id, auteur, texte, created_at", "created_at");
  const evenements = useDuContact<EvenementContact>("evenements", contact.id, "id, titre, debut, journee, lieu, prix, statut", "debut");
  const fichiers = useDuContact<DocumentContact>("documents", contact.id, "id, nom, dossier, created_at", "created_at");
  const sources = useMemo(
    () => ({ contact, achats, documents, evenements, fichiers, notes, maintenant }),
    [contact, achats, documents, evenements, fichiers, notes, maintenant],
  );

  const nouveauDocument = (quoi: "facture" | "devis") => {
    onFermer();
    creer(quoi, preremplissage(contact));
  };
  const sous = [
    aSociete(contact) ? contact.nom : null,
    libelleType(contact.type),
    `depuis le ${dateContact(clientDepuis(contact), maintenant)}`,
  ]
    .filter(Boolean)
    .join(" · ");
  const joursDepuis = achats.dernier ? Math.max(0, Math.floor((maintenant - instant(achats.dernier)) / JOUR_MS)) : null;

  return (
    <Tiroir
      titre={nomAffiche(contact)}
      onFermer={onFermer}
      actions={
        <Bouton icone="crayon" onClick={onModifier}>
          Modifier
        </Bouton>
      }
    >
      <div className={styles.ficheContact}>
        <header className={styles.ficheTete}>
          <Avatar nom={nomAffiche(contact)} taille={44} />
          <div className={styles.ficheNom}>
            <strong>{nomAffiche(contact)}</strong>
            <span className="doux">{sous}</span>
          </div>
          <div className={styles.ficheActions}>
            {contact.email && (
              <Bouton icone="mail" onClick={() => void ouvrirMail(contact.email as string).catch(() => aller("mails"))}>
                Écrire
              </Bouton>
            )}
            {contact.type === "client" && (
              <>
                <Bouton variante="principal" icone="euro" onClick={() => nouveauDocument("facture")}>
                  Facture
                </Bouton>
                <MenuActions items={[{ nom: "Nouveau devis", icone: "page", action: () => nouveauDocument("devis") }]} />
              </>
            )}
          </div>
        </header>

        <LigneStats
          items={[
            { label: "Total dépensé", valeur: achats.total > 0 ? formaterEuros(achats.total) : "—" },
            { label: "Achats", valeur: achats.n > 0 ? achats.n : "—" },
            { label: "Panier moyen", valeur: achats.n > 0 ? formaterEuros(achats.total / achats.n) : "—" },
            {
              label: "Dernier achat",
              valeur: dateContact(achats.dernier, maintenant),
              detail: joursDepuis === null ? undefined : `il y a ${joursDepuis} j`,
            },
          ]}
        />

        <div className={styles.ficheColonnes}>
          <ActiviteFiche key={contact.id} sources={sources} />
          <aside className={styles.ficheCote}>
            <CarteCoordonnees contact={contact} evenements={evenements} maintenant={maintenant} />
            <CarteFidelite contact={contact} />
            <CarteAffaires contact={contact} />
            <ExporterClient contact={contact} taille="petit" />
            <CarteEtiquettes contact={contact} connues={etiquettes} />
            {contact.note && (
              <Carte titre="À savoir">
                <p className={styles.aSavoir}>{contact.note}</p>
              </Carte>
            )}
          </aside>
        </div>
      </div>
    </Tiroir>
  );
}
