// The customers page: figures on the customers, the views and segments, the list of every contact,
// a contact's sheet and form, bulk tagging and the import from a spreadsheet.
import { useMemo, useState } from "react";
import { Bouton, MenuActions, Page, Squelette, useContexte, useIntention } from "../kit";
import { useLignes } from "../donnees";
import { ImportCsv } from "./ImportCsv";
import { cleDoublon } from "./importCsv/correspondance";
import { achatsContact, type DocumentClient, type VenteClient } from "./contacts/achats";
import { Demarrage } from "./contacts/Demarrage";
import { EditeurContact } from "./contacts/EditeurContact";
import { EditeurSegment } from "./contacts/EditeurSegment";
import { EtiquetteGroupee } from "./contacts/EtiquetteGroupee";
import { FicheContact } from "./contacts/FicheContact";
import { CHAMPS_CLIENTS, MODELE_CLIENTS, importerContacts } from "./contacts/importContacts";
import { ListeContacts, OngletsContacts } from "./contacts/ListeContacts";
import { AUCUN_ACHAT, etiquettesConnues, type FiltreSegment, type Segment } from "./contacts/modele";
import { SyntheseContacts } from "./contacts/SyntheseContacts";
import { calculer, nomExportContacts, VUE_TOUS, vueCourante, vuesContacts } from "./contacts/synthese";
import type { Contact } from "../donnees/lignes";
import styles from "./contacts/contacts.module.css";

const COLONNES_FACTURES = "id, type, statut, numero, objet, total_ttc, date_emission, payee_le, contact_id";

/** A form being edited: an existing contact, or a new one of a given type. */
type Edition = { contact: Contact } | { type: string };
type EditionSegment = { segment: Segment } | { filtre: FiltreSegment };

export default function Contacts() {
  const { entreprise, aller } = useContexte();
  const e = entreprise?.id ?? null;
  const { lignes: contacts, charge } = useLignes<Contact>("contacts", e, { ordre: "nom", limite: 10_000 });
  const { lignes: factures } = useLignes<DocumentClient>("factures", e, {
    colonnes: COLONNES_FACTURES,
    filtre: (q) => q.not("contact_id", "is", null),
    limite: 5000,
    cle: "contacts",
  });
  const { lignes: ventes } = useLignes<VenteClient>("ventes", e, {
    colonnes: "id, date, brut, source, details",
    filtre: (q) => q.not("details->>client_id", "is", null),
    ordre: "date",
    desc: true,
    limite: 20_000,
    cle: "clients",
  });
  const { lignes: segments } = useLignes<Segment>("segments", e, { ordre: "ordre" });

  const [maintenant] = useState(() => Date.now());
  const [vueId, setVueId] = useState(VUE_TOUS);
  const [ficheId, setFicheId] = useState<string | null>(null);
  const [edition, setEdition] = useState<Edition | null>(null);
  const [editionSegment, setEditionSegment] = useState<EditionSegment | null>(null);
  const [groupe, setGroupe] = useState<Contact[] | null>(null);
  const [importer, setImporter] = useState(false);

  useIntention("client", () => setEdition({ type: "client" }));

  const achats = useMemo(() => achatsContact(contacts, ventes, factures), [contacts, ventes, factures]);
  const calcules = useMemo(() => calculer(contacts, achats), [contacts, achats]);
  const vues = useMemo(() => vuesContacts(segments, maintenant), [segments, maintenant]);
  const vue = vueCourante(vues, vueId);
  const etiquettes = useMemo(() => etiquettesConnues(contacts), [contacts]);
  const emails = useMemo(() => new Set(contacts.map((c) => cleDoublon(c.email ?? "")).filter(Boolean)), [contacts]);
  const fiche = ficheId ? contacts.find((c) => c.id === ficheId) : undefined;
  const documentsFiche = useMemo(() => (ficheId ? factures.filter((f) => f.contact_id === ficheId) : []), [factures, ficheId]);

  if (!entreprise || !e) return null;

  const actions = (
    <>
      <Bouton variante="principal" icone="plus" onClick={() => setEdition({ type: "client" })}>
        Ajouter
      </Bouton>
      <MenuActions items={[{ nom: "Importer des clients (CSV)", icone: "telecharger", action: () => setImporter(true) }]} />
    </>
  );

  let corps;
  if (!charge) {
    corps = (
      <>
        <Squelette type="chiffres" lignes={5} />
        <Squelette type="tableau" lignes={8} />
      </>
    );
  } else if (contacts.length === 0) {
    corps = (
      <Demarrage importer={() => setImporter(true)} ajouter={() => setEdition({ type: "client" })} brancher={() => aller("connexions")} />
    );
  } else {
    corps = (
      <>
        {contacts.some((c) => c.type === "client") && (
          <SyntheseContacts calcules={calcules} maintenant={maintenant} montrerVue={setVueId} ouvrirFiche={setFicheId} />
        )}
        <div className={styles.vuesContacts}>
          <OngletsContacts
            vues={vues}
            courante={vue.id}
            compter={(v) => calcules.filter(v.test).length}
            choisir={setVueId}
            modifierSegment={(v) => v.segment && setEditionSegment({ segment: v.segment })}
            nouveauSegment={() => setEditionSegment({ filtre: { type: "client" } })}
          />
          {vue.segment && (
            <Bouton variante="discret" taille="petit" icone="crayon" onClick={() => setEditionSegment({ segment: vue.segment as Segment })}>
              Modifier le segment
            </Bouton>
          )}
        </div>
        <ListeContacts
          vue={vue}
          calcules={calcules}
          etiquettes={etiquettes}
          nomExport={nomExportContacts(entreprise.nom, vue)}
          maintenant={maintenant}
          ouvrirFiche={setFicheId}
          etiqueter={(choisis) => setGroupe(choisis.map((c) => c.contact))}
        />
      </>
    );
  }

  return (
    <Page titre="Clients" actions={actions} classe="page-contacts">
      {corps}
      {fiche && (
        <FicheContact
          contact={fiche}
          achats={achats.get(fiche.id) ?? AUCUN_ACHAT}
          documents={documentsFiche}
          etiquettes={etiquettes}
          onFermer={() => setFicheId(null)}
          onModifier={() => setEdition({ contact: fiche })}
        />
      )}
      {edition && (
        <EditeurContact
          contact={"contact" in edition ? edition.contact : null}
          typeInitial={"type" in edition ? edition.type : undefined}
          onFermer={() => setEdition(null)}
          onCree={setFicheId}
          onSupprime={() => setFicheId(null)}
        />
      )}
      {editionSegment && (
        <EditeurSegment
          segment={"segment" in editionSegment ? editionSegment.segment : null}
          filtreInitial={"filtre" in editionSegment ? editionSegment.filtre : undefined}
          calcules={calcules}
          etiquettes={etiquettes}
          maintenant={maintenant}
          onFermer={() => setEditionSegment(null)}
          onEnregistre={setVueId}
          onSupprime={() => setVueId(VUE_TOUS)}
        />
      )}
      {groupe && <EtiquetteGroupee contacts={groupe} etiquettes={etiquettes} onFermer={() => setGroupe(null)} />}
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
