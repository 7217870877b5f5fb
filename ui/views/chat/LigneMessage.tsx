// One message of the thread: author, quote, text with mentions and links, attachments, link card,
// and the author's own edit and delete.
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { commandesNatives, urlSignee, useUrlSignee } from "../../donnees";
import type { ChatMessage, PieceChat } from "../../donnees/lignes";
import { Avatar, Bouton, confirmer, dateLongue, heureCourte, Icone, toast, useContexte, type Membre } from "../../kit";
import { dansLeBureau } from "../../plateforme/pont";
import { modifierTexte, supprimerMessage } from "./ecritures";
import { badgeExtension } from "../../donnees/fichiers";
import { iconeLien, libelleLien, resumeMessage, tailleLisible, texteAvecMentions, type MessageAffiche } from "./regles";
import styles from "./chat.module.css";

const message = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** Opens a web address in the system's browser (a new window outside the desktop shell). */
export function ouvrirDehors(url: string): void {
  if (dansLeBureau()) void commandesNatives.systeme.ouvrirUrl(url).catch(() => window.open(url, "_blank"));
  else window.open(url, "_blank", "noopener");
}

/** Local previews of the images this window just sent, by storage path. */
export const apercusLocaux = new Map<string, string>();

export function TexteAvecMentions({ texte, membres, monNom }: { texte: string; membres: Membre[]; monNom: string | null | undefined }) {
  const noms = membres.map((m) => m.profils?.nom ?? "").filter(Boolean);
  return (
    <>
      {texteAvecMentions(texte, noms, monNom).map((m, i) =>
        m.type === "texte" ? (
          <span key={i}>{m.texte}</span>
        ) : m.type === "lien" ? (
          <a
            key={i}
            href={m.url}
            onClick={(e) => {
              e.preventDefault();
              ouvrirDehors(m.url);
            }}
          >
            {m.url}
          </a>
        ) : (
          <span key={i} className={m.moi ? styles.mentionMoi : styles.mention}>
            @{m.nom}
          </span>
        ),
      )}
    </>
  );
}

async function ouvrirPiece(piece: PieceChat) {
  const url = await urlSignee(piece.chemin);
  if (!url) toast("Fichier introuvable.");
  else ouvrirDehors(url);
}

export function PieceJointe({ piece, onImageChargee }: { piece: PieceChat; onImageChargee?: () => void }) {
  const image = piece.type.startsWith("image/");
  const local = apercusLocaux.get(piece.chemin);
  const signee = useUrlSignee(image && !local ? piece.chemin : null);
  const source = local ?? signee;
  if (image) {
    return (
      <button type="button" className={styles.pieceImage} title={piece.nom} onClick={() => void ouvrirPiece(piece)}>
        {source ? <img src={source} alt={piece.nom} onLoad={onImageChargee} /> : <Icone nom="image" />}
      </button>
    );
  }
  return (
    <div className={styles.piece}>
      <span className={styles.pieceBadge}>{badgeExtension(piece.nom)}</span>
      <span className={styles.pieceTextes}>
        <strong>{piece.nom}</strong>
        <span className="doux">{tailleLisible(piece.taille)}</span>
      </span>
      <Bouton taille="petit" variante="discret" icone="telecharger" onClick={() => void ouvrirPiece(piece)}>
        Télécharger
      </Bouton>
    </div>
  );
}

function EditeurMessage({ m, onFin }: { m: ChatMessage; onFin: () => void }) {
  const [texte, setTexte] = useState(m.texte);
  const zone = useRef<HTMLTextAreaElement>(null);
  useEffect(() => {
    const z = zone.current;
    if (!z) return;
    z.focus();
    z.setSelectionRange(z.value.length, z.value.length);
  }, []);

  async function enregistrer() {
    const propre = texte.trim();
    if (propre === m.texte) return onFin();
    try {
      if (!propre && m.pieces.length === 0 && !m.lien) {
        if (await confirmer("Supprimer ce message ?")) await supprimerMessage(m);
      } else {
        await modifierTexte(m, propre);
      }
      onFin();
    } catch (e) {
      toast(message(e));
    }
  }
  const touche = (e: KeyboardEvent) => {
    if (e.nativeEvent.isComposing) return;
    if (e.key === "Enter" && !e.shiftKey) {
      e.preventDefault();
      void enregistrer();
    } else if (e.key === "Escape") {
      e.preventDefault();
      onFin();
    }
  };
  return (
    <div className={styles.edition}>
      <textarea
        ref={zone}
        value={texte}
        rows={2}
        aria-label="Modifier le message"
        onChange={(e) => setTexte(e.target.value)}
        onKeyDown={touche}
      />
      <div className={styles.editionPied}>
        <span className="doux">Entrée pour enregistrer · Échap pour annuler</span>
        <Bouton taille="petit" onClick={onFin}>
          Annuler
        </Bouton>
        <Bouton taille="petit" variante="principal" onClick={() => void enregistrer()}>
          Enregistrer
        </Bouton>
      </div>
    </div>
  );
}

export function LigneMessage({
  m,
  suite,
  cite,
  onRepondre,
  onReessayer,
  onAllerA,
  onLien,
  onImageChargee,
}: {
  m: MessageAffiche;
  suite: boolean;
  /** The quoted message when it is among the loaded ones, null when it is gone, undefined for no quote. */
  cite: ChatMessage | null | undefined;
  onRepondre: (m: ChatMessage) => void;
  onReessayer: (m: MessageAffiche) => void;
  onAllerA: (id: string) => void;
  onLien: (m: ChatMessage) => void;
  onImageChargee: () => void;
}) {
  const { membres, session, profil } = useContexte();
  const [edition, setEdition] = useState(false);
  const auteur = membres.find((x) => x.user_id === m.auteur);
  const nomAuteur = (id: string | null) => membres.find((x) => x.user_id === id)?.profils?.nom || "Ancien membre";
  const moi = m.auteur === session?.user.id;

  async function effacer() {
    if (!(await confirmer("Supprimer ce message ?"))) return;
    try {
      await supprimerMessage(m);
    } catch (e) {
      toast(message(e));
    }
  }

  return (
    <div
      id={`message-${m.id}`}
      className={[styles.message, suite && styles.suite, m.envoi && styles.enEnvoi].filter(Boolean).join(" ")}
      data-message={m.id}
    >
      <div className={styles.messageGouttiere}>
        {suite ? (
          <span className={styles.heureSurvol}>{heureCourte(m.created_at)}</span>
        ) : (
          <Avatar nom={auteur?.profils?.nom ?? "?"} couleur={auteur?.profils?.couleur} taille={34} />
        )}
      </div>
      <div className={styles.messageCorps}>
        {!suite && (
          <div className={styles.messageTete}>
            <strong>{auteur?.profils?.nom || "Ancien membre"}</strong>
            <span className="doux" title={`${dateLongue(m.created_at)} ${heureCourte(m.created_at)}`}>
              {heureCourte(m.created_at)}
            </span>
          </div>
        )}
        {cite !== undefined &&
          (cite === null ? (
            <div className={styles.citation}>Message supprimé</div>
          ) : (
            <button type="button" className={styles.citation} onClick={() => onAllerA(cite.id)}>
              <strong>{nomAuteur(cite.auteur)}</strong> {resumeMessage(cite)}
            </button>
          ))}
        {edition ? (
          <EditeurMessage m={m} onFin={() => setEdition(false)} />
        ) : (
          <>
            {m.texte && (
              <p className={styles.texte}>
                <TexteAvecMentions texte={m.texte} membres={membres} monNom={profil?.nom} />
                {m.modifie_le && <span className="doux"> (modifié)</span>}
              </p>
            )}
            {m.pieces.length > 0 && (
              <div className={styles.pieces}>
                {m.pieces.map((p) => (
                  <PieceJointe key={p.chemin} piece={p} onImageChargee={onImageChargee} />
                ))}
              </div>
            )}
            {m.lien && (
              <button type="button" className={styles.carteLien} onClick={() => onLien(m)}>
                <Icone nom={iconeLien(m.lien.page)} />
                <strong>{m.lien.titre}</strong>
                <span className="doux">{libelleLien(m.lien.page)}</span>
              </button>
            )}
          </>
        )}
        {m.envoi === "erreur" && (
          <p className={styles.echec}>
            Non envoyé.{" "}
            <Bouton taille="petit" variante="discret" onClick={() => onReessayer(m)}>
              Réessayer
            </Bouton>
          </p>
        )}
      </div>
      {!m.envoi && !edition && (
        <div className={styles.actionsMessage}>
          <Bouton taille="petit" variante="discret" onClick={() => onRepondre(m)}>
            Répondre
          </Bouton>
          {moi && (
            <Bouton taille="petit" variante="discret" onClick={() => setEdition(true)}>
              Modifier
            </Bouton>
          )}
          {moi && (
            <Bouton taille="petit" variante="discret" onClick={() => void effacer()}>
              Supprimer
            </Bouton>
          )}
        </div>
      )}
    </div>
  );
}
