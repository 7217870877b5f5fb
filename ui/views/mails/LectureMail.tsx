// The reading pane of one open message: its body in a sandboxed frame without scripts, remote
// images blocked until asked, links opened outside by the shell, attachments saved through the
// save dialog, the sender linked to the firm's contacts.
import { useMemo, useState, type ReactNode } from "react";
import { Avatar, Badge, Bouton, Icone, MenuActions, themeEntreprise, toast, useContexte } from "../../kit";
import { commandesNatives } from "../../donnees";
import type { Contact } from "../../donnees/lignes";
import type { InfoPiece, MailComplet } from "../../donnees/typesNatifs";
import { ajouterAuxContacts, tacheDepuisMail } from "./ecritures";
import {
  dateComplete,
  documentLecture,
  imagesDistantes,
  nomFichierPiece,
  reponseATousPossible,
  SANDBOX_LECTURE,
  taillePiece,
  titrePieces,
} from "./logique";
import { natureContact, resumeContact } from "./contacts";
import styles from "./mails.module.css";

export interface ProprietesLecture {
  message: MailComplet;
  cle: string;
  dossier: string;
  badge?: string | null;
  adresseBoite?: string | null;
  contact?: Contact | null;
  onFermer: () => void;
  onRepondre: (tous: boolean) => void;
  onTransferer: () => void;
  onCorbeille: () => void;
  onNonLu: () => void;
  /** What the automatic sorting took from this message, shown above its body. */
  bandeau?: ReactNode;
}

/** Rejections nobody waits for reach the interface's error journal. */
function sansAttendre(promesse: Promise<unknown>): void {
  void promesse;
}

async function enregistrerPiece(cle: string, dossier: string, uid: number, piece: InfoPiece): Promise<void> {
  const base64 = await commandesNatives.mail.piece(cle, dossier, uid, piece.index);
  const chemin = await commandesNatives.systeme.enregistrer({ defaultPath: nomFichierPiece(piece) });
  if (!chemin) return;
  await commandesNatives.ecrireFichier(chemin, base64);
  await commandesNatives.systeme.ouvrirChemin(chemin).catch(() => {});
}

export function LectureMail(p: ProprietesLecture) {
  const { message: m, contact } = p;
  const { entreprise, session, aller } = useContexte();
  const [images, setImages] = useState(false);
  const theme = themeEntreprise(entreprise);
  const document = useMemo(
    () => documentLecture(m, images, { fond: theme.surface || "#111317", texte: theme.texte || "#F2F3F5" }),
    [m, images, theme.surface, theme.texte],
  );
  const distantes = useMemo(() => imagesDistantes(m.html), [m.html]);
  const bloquees = !images && distantes;
  const nom = m.de_nom || m.de;

  const plus = [
    ...(reponseATousPossible(m) ? [{ nom: "Répondre à tous", icone: "mail", action: () => p.onRepondre(true) }] : []),
    {
      nom: "En faire une tâche",
      icone: "taches",
      action: () => {
        if (!entreprise) return;
        sansAttendre(tacheDepuisMail(entreprise.id, session?.user.id ?? null, m).then(() => toast("Tâche créée")));
      },
    },
  ];

  return (
    <article className={styles.lecture} aria-label="Mail ouvert">
      <header className={styles.lectureTete}>
        <div className={styles.lectureActions}>
          <Bouton taille="petit" icone="echange" onClick={() => p.onRepondre(false)}>
            Répondre
          </Bouton>
          <Bouton taille="petit" icone="envoyer" onClick={p.onTransferer}>
            Transférer
          </Bouton>
          <MenuActions titre="Plus d'actions sur ce mail" items={plus} />
          <button type="button" className={styles.icone} aria-label="Marquer comme non lu" title="Marquer comme non lu" onClick={p.onNonLu}>
            <Icone nom="mail" taille={16} />
          </button>
          <button
            type="button"
            className={styles.icone}
            aria-label="Mettre à la corbeille"
            title="Mettre à la corbeille"
            onClick={p.onCorbeille}
          >
            <Icone nom="poubelle" taille={16} />
          </button>
          <button type="button" className={styles.icone} aria-label="Fermer" title="Fermer" onClick={p.onFermer}>
            <Icone nom="fermer" taille={16} />
          </button>
        </div>
        <h2 className={styles.lectureObjet}>{m.objet || "(sans objet)"}</h2>
        <div className={styles.expediteur}>
          <Avatar nom={nom} />
          <div className={styles.expediteurTextes}>
            <div>
              <strong>{nom}</strong>
              {m.de_nom && <span className="doux"> {m.de}</span>}
            </div>
            <div className="doux">
              {m.a.length > 0 && `à ${m.a.join(", ")}`}
              {m.cc.length > 0 && ` · cc ${m.cc.join(", ")}`}
            </div>
          </div>
          <div className={styles.expediteurFin}>
            <span className="doux">{dateComplete(m.date)}</span>
            {p.badge && <Badge>{p.badge}</Badge>}
            {contact ? (
              <Badge ton="accent">{natureContact(contact)}</Badge>
            ) : (
              <Bouton
                taille="petit"
                variante="discret"
                icone="plus"
                onClick={() => entreprise && sansAttendre(ajouterAuxContacts(entreprise.id, m).then(() => toast("Ajouté aux contacts")))}
              >
                Ajouter aux contacts
              </Bouton>
            )}
          </div>
        </div>
        {contact && (
          <div className={styles.carteContact}>
            <span>{resumeContact(contact)}</span>
            <Bouton taille="petit" variante="discret" onClick={() => aller("contacts")}>
              Fiche client
            </Bouton>
          </div>
        )}
      </header>
      {p.bandeau}
      {bloquees && (
        <div className={styles.bandeImages} role="note">
          <span>Images bloquées pour protéger ta vie privée.</span>
          <Bouton taille="petit" onClick={() => setImages(true)}>
            Afficher les images
          </Bouton>
        </div>
      )}
      <iframe className={styles.cadre} title="Contenu du mail" sandbox={SANDBOX_LECTURE} srcDoc={document} />
      {m.pieces.length > 0 && (
        <footer className={styles.pieces}>
          <h3>{titrePieces(m.pieces.length)}</h3>
          <div className={styles.listePieces}>
            {m.pieces.map((piece) => (
              <button
                key={piece.index}
                type="button"
                className={styles.piece}
                title="Enregistrer et ouvrir"
                onClick={() => sansAttendre(enregistrerPiece(p.cle, p.dossier, m.uid, piece))}
              >
                <Icone nom="telecharger" taille={15} />
                <span className={styles.pieceNom}>{piece.nom}</span>
                <span className="doux">{taillePiece(piece.taille)}</span>
              </button>
            ))}
          </div>
        </footer>
      )}
    </article>
  );
}
