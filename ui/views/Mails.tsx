// The mails page: every mailbox of the firm on this computer in three columns — mailboxes and
// folders, the message list with search, filters and paging, then the overview or the open message.
// With no mailbox, the page is the connection form. Its state and actions are `useEtatMails`'s; this
// module lays them out.
import { useMemo } from "react";
import { Page, useContexte } from "../kit";
import { useLignes } from "../donnees";
import type { Contact } from "../donnees/lignes";
import type { DossierMail } from "../donnees/typesNatifs";
import { BrancherBoite } from "./mails/BrancherBoite";
import { ColonneBoites } from "./mails/ColonneBoites";
import { contactDe, contactsParAdresse } from "./mails/contacts";
import { LectureMail } from "./mails/LectureMail";
import { ListeMails } from "./mails/ListeMails";
import { brouillonReponse, brouillonTransfert, cleNouvelleBoite, libelleDossier } from "./mails/logique";
import { Redaction } from "./mails/Redaction";
import { ResumeBoite } from "./mails/ResumeBoite";
import { TOUTES, useEtatMails } from "./mails/useEtatMails";
import { BandeauTri } from "./triMails/BandeauTri";
import { useTriDuJour } from "./triMails/lectures";
import { PanneauTri } from "./triMails/PanneauTri";
import styles from "./mails/mails.module.css";

export { FOURNISSEURS } from "./mails/fournisseurs";
export { Redaction } from "./mails/Redaction";
export { boitesChangees, receptionCommune, useBoiteMail, useBoitesMail } from "../donnees";
export { trierMaintenant } from "./TriMails";

export default function PageMails({ ouvrir }: { ouvrir?: string }) {
  const { entreprise } = useContexte();
  const { lignes: contacts } = useLignes<Contact>("contacts", entreprise?.id ?? null);
  const parAdresse = useMemo(() => contactsParAdresse(contacts), [contacts]);
  const triDuJour = useTriDuJour();
  const {
    boites,
    vue,
    dossier,
    dossiers,
    messages,
    total,
    page,
    saisie,
    recherche,
    filtre,
    nonLus,
    ouvert,
    ouverture,
    brouillon,
    tri,
    connexion,
    erreur,
    charge,
    occupe,
    maintenant,
    setPage,
    setSaisie,
    setFiltre,
    setOuvert,
    setBrouillon,
    setConnexion,
    choisir,
    ouvrirTri,
    ouvrirMessage,
    corbeille,
    nonLu,
    debrancher,
    apresEnvoi,
    chercher,
    effacer,
    actualiser,
  } = useEtatMails(ouvrir);

  if (!boites || !entreprise) return <Page titre="Mails" />;
  if (boites.length === 0 || connexion) {
    return (
      <Page titre="Mails">
        <BrancherBoite
          key={connexion?.type ?? ""}
          cle={cleNouvelleBoite(
            entreprise.slug,
            boites.map((b) => b.cle),
          )}
          premiere={boites.length === 0}
          type={connexion?.type}
          onFermer={() => setConnexion(null)}
        />
      </Page>
    );
  }

  const plusieurs = boites.length > 1;
  const compteDe = (cle: string) => boites.find((b) => b.cle === cle)?.compte;
  const dossiersVue = vue && vue !== TOUTES ? (dossiers[vue] ?? [{ nom: "INBOX", role: "inbox" as const }]) : [];

  let droite;
  if (ouvert) {
    const compte = compteDe(ouvert.cle);
    const sortie = { ...ouvert };
    droite = (
      <LectureMail
        key={`${ouvert.cle}|${ouvert.dossier}|${ouvert.message.uid}`}
        message={ouvert.message}
        cle={ouvert.cle}
        dossier={ouvert.dossier}
        badge={plusieurs ? compte?.email : null}
        adresseBoite={compte?.email}
        contact={contactDe(parAdresse, ouvert.message.de)}
        onFermer={() => setOuvert(null)}
        onRepondre={(tous) => setBrouillon(brouillonReponse(sortie.message, sortie.cle, tous))}
        onTransferer={() => setBrouillon(brouillonTransfert(sortie.message, sortie.cle))}
        onCorbeille={() => void corbeille(sortie)}
        onNonLu={() => void nonLu(sortie)}
        bandeau={
          ouvert.message.message_id || compte ? (
            <BandeauTri boite={compte?.email ?? ""} uid={ouvert.message.uid} messageId={ouvert.message.message_id} />
          ) : null
        }
      />
    );
  } else if (ouverture) {
    droite = <div className={styles.ouverture}>Ouverture…</div>;
  } else if (tri) {
    droite = <PanneauTri />;
  } else {
    droite = (
      <ResumeBoite
        titre={vue === TOUTES ? "Toutes les boîtes" : dossierLibelle(dossiersVue, dossier)}
        adresse={vue && vue !== TOUTES ? compteDe(vue)?.email : undefined}
        messages={messages}
        parAdresse={parAdresse}
        maintenant={maintenant}
        ouvrir={(m) => void ouvrirMessage(m)}
      />
    );
  }

  return (
    <Page titre="Mails" classe={styles.pageMails}>
      <div className={styles.colonnes}>
        <ColonneBoites
          boites={boites}
          vue={vue}
          dossier={dossier}
          dossiers={dossiersVue}
          nonLus={nonLus}
          tri={tri}
          triDuJour={triDuJour}
          ecrire={() => setBrouillon({ titre: "Nouveau mail", de: vue && vue !== TOUTES ? vue : null })}
          choisir={choisir}
          ouvrirTri={ouvrirTri}
          ajouter={() => setConnexion({ type: null })}
          debrancher={(cle, adresse) => void debrancher(cle, adresse)}
        />
        <ListeMails
          toutes={vue === TOUTES}
          messages={messages}
          total={total}
          page={page}
          saisie={saisie}
          recherche={recherche}
          filtre={filtre}
          erreur={erreur}
          charge={charge}
          occupe={occupe}
          envoyes={dossiersVue.find((d) => d.role === "sent")?.nom === dossier}
          parAdresse={parAdresse}
          maintenant={maintenant}
          adresseDe={(cle) => compteDe(cle)?.email ?? ""}
          ouvert={ouvert ? { cle: ouvert.cle, dossier: ouvert.dossier, uid: ouvert.message.uid } : null}
          setSaisie={setSaisie}
          chercher={chercher}
          effacer={effacer}
          actualiser={actualiser}
          setFiltre={setFiltre}
          setPage={setPage}
          ouvrir={(m) => void ouvrirMessage(m)}
        />
        <section className={styles.droite}>{droite}</section>
      </div>
      {brouillon && <Redaction brouillon={brouillon} onFermer={() => setBrouillon(null)} onEnvoye={apresEnvoi} />}
    </Page>
  );
}

function dossierLibelle(dossiers: DossierMail[], nom: string): string {
  const trouve = dossiers.find((d) => d.nom === nom);
  return trouve ? libelleDossier(trouve) : "Réception";
}
