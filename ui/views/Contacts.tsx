// The customers page: figures on the customers, the views and segments, the list of every contact,
// a contact's sheet and form, bulk tagging and the import from a spreadsheet.
import { useMemo, useState } from "react";
import { Bouton, MenuActions, Page, Retenu, useContexte, useIntention } from "../kit";
import { useLignes, useNombre } from "../donnees";
import { lireLignes } from "../donnees/useLignes";
import { useComptesSource } from "../donnees/sourceTableau";
import { ImportCsv } from "./partages/ImportCsv";
import { cleDoublon } from "./partages/importCsv/correspondance";
import { Demarrage } from "./contacts/Demarrage";
import { EditeurContact } from "./contacts/EditeurContact";
import { EditeurSegment } from "./contacts/EditeurSegment";
import { EtiquetteGroupee } from "./contacts/EtiquetteGroupee";
import { FicheContact } from "./contacts/FicheContact";
import { CHAMPS_CLIENTS, MODELE_CLIENTS, importerContacts, type ContactExistant } from "./contacts/importContacts";
import { useEtiquettes, useSynthese } from "./contacts/lectures";
import { ListeContacts, OngletsContacts } from "./contacts/ListeContacts";
import { SyntheseContacts } from "./contacts/SyntheseContacts";
import { conditionClients, nomExportContacts, sourceContacts, VUE_TOUS, vueCourante, vuesContacts } from "./contacts/synthese";
import type { Contact, FiltreSegment, Segment } from "../donnees/lignes";
import styles from "./contacts/contacts.module.css";

/** A form being edited: an existing contact, or a new one of a given type. */
type Edition = { contact: Contact } | { type: string };
type EditionSegment = { segment: Segment } | { filtre: FiltreSegment };

const COLONNES_CONNUS = "id, email, etiquettes, note";

/**
 * The import of a customers file: duplicates are found by e-mail among the contacts read while the
 * dialog is open, and the import itself matches against every contact read again at that moment.
 */
function ImportClients({ entrepriseId, onFermer }: { entrepriseId: string; onFermer: () => void }) {
  const { lignes: connus } = useLignes<ContactExistant>("contacts", entrepriseId, { colonnes: COLONNES_CONNUS, cle: "import" });
  const emails = useMemo(() => new Set(connus.map((c) => cleDoublon(c.email ?? "")).filter(Boolean)), [connus]);
  return (
    <ImportCsv
      titre="Importer des clients"
      champs={CHAMPS_CLIENTS}
      modele={MODELE_CLIENTS}
      doublon={{ champ: "email", nom: "même e-mail", existants: emails }}
      onImporter={async (lignes, maj) =>
        importerContacts(
          lignes,
          maj,
          entrepriseId,
          await lireLignes<ContactExistant>("contacts", entrepriseId, { colonnes: COLONNES_CONNUS }),
        )
      }
      onFermer={onFermer}
      unite={["client", "clients"]}
    />
  );
}

export default function Contacts() {
  const { entreprise, aller } = useContexte();
  const e = entreprise?.id ?? null;
  const { nombre, charge: compte } = useNombre("contacts", e);
  const { nombre: clients, charge: clientsComptes } = useNombre("contacts", e, { filtre: conditionClients, cle: "clients" });
  const { lignes: segments } = useLignes<Segment>("segments", e, { ordre: "ordre" });
  const etiquettes = useEtiquettes(e);

  const [maintenant] = useState(() => Date.now());
  const { figures, charge: syntheseLue, ...cartes } = useSynthese(e, maintenant);
  // the page shows once its figures are there, so that nothing above the list moves afterwards
  const charge = compte && clientsComptes && (clients === 0 || (syntheseLue && figures !== null));
  const [vueId, setVueId] = useState(VUE_TOUS);
  const [ficheId, setFicheId] = useState<string | null>(null);
  const [edition, setEdition] = useState<Edition | null>(null);
  const [editionSegment, setEditionSegment] = useState<EditionSegment | null>(null);
  const [groupe, setGroupe] = useState<Contact[] | null>(null);
  const [importer, setImporter] = useState(false);

  useIntention("client", () => setEdition({ type: "client" }));

  const vues = useMemo(() => vuesContacts(segments, maintenant), [segments, maintenant]);
  const vue = vueCourante(vues, vueId);
  const tous = useMemo(() => sourceContacts(e), [e]);
  const comptesVues = useComptesSource(
    tous,
    vues.map((v) => v.condition),
  );

  if (!entreprise || !e) return null;

  const actions = (
    <>
      <Bouton variante="principal" icone="plus" onClick={() => setEdition({ type: "client" })}>
        Ajouter
      </Bouton>
      <MenuActions items={[{ nom: "Importer des clients (CSV)", icone: "telecharger", action: () => setImporter(true) }]} />
    </>
  );

  // The list is drawn, hidden, while the figures come, so that its own reads go out at once.
  const contenu = (
    <>
      {clients > 0 && figures && (
        <SyntheseContacts figures={figures} {...cartes} maintenant={maintenant} montrerVue={setVueId} ouvrirFiche={setFicheId} />
      )}
      <div className={styles.vuesContacts}>
        <OngletsContacts
          vues={vues}
          courante={vue.id}
          compter={(v) => comptesVues.comptes[vues.indexOf(v)] ?? 0}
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
        entrepriseId={e}
        vue={vue}
        etiquettes={etiquettes}
        nomExport={nomExportContacts(entreprise.nom, vue)}
        maintenant={maintenant}
        ouvrirFiche={setFicheId}
        etiqueter={(choisis) => setGroupe(choisis.map((c) => c.contact))}
      />
    </>
  );
  const corps =
    charge && nombre === 0 ? (
      <Demarrage importer={() => setImporter(true)} ajouter={() => setEdition({ type: "client" })} brancher={() => aller("connexions")} />
    ) : (
      <Retenu pret={charge}>{contenu}</Retenu>
    );

  return (
    <Page titre="Clients" actions={actions} classe="page-contacts">
      {corps}
      {ficheId && (
        <FicheContact
          contactId={ficheId}
          etiquettes={etiquettes}
          onFermer={() => setFicheId(null)}
          onModifier={(contact: Contact) => setEdition({ contact })}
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
          entrepriseId={e}
          etiquettes={etiquettes}
          maintenant={maintenant}
          onFermer={() => setEditionSegment(null)}
          onEnregistre={setVueId}
          onSupprime={() => setVueId(VUE_TOUS)}
        />
      )}
      {groupe && <EtiquetteGroupee contacts={groupe} etiquettes={etiquettes} onFermer={() => setGroupe(null)} />}
      {importer && <ImportClients entrepriseId={e} onFermer={() => setImporter(false)} />}
    </Page>
  );
}
