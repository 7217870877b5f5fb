// One screen per network, as each shows a post on a phone.
import { useState } from "react";
import { Avatar } from "../../kit/Avatar";
import { Icone } from "../../kit/Icone";
import { Media } from "../../kit/Media";
import { BandeImages, Points } from "./BandeImages";
import type { DonneesApercu } from "./donnees";
import { Glyphe } from "./Glyphe";
import { partagerTexteX, pseudoX } from "./texte";
import { LegendeCourte, TexteTags } from "./Texte";
import styles from "./Apercu.module.css";

export function EcranStory({ d, reseau }: { d: DonneesApercu; reseau: string }) {
  const cle = d.images.join("\n");
  const [position, setPosition] = useState({ cle, i: 0 });
  const i = position.cle === cle ? position.i : 0;
  const n = d.images.length;
  return (
    <div className={styles.story}>
      {n ? <Media src={d.images[i]} className={styles.storyImage} /> : <div className={styles.storyVide}>Ajoute une image verticale</div>}
      <div className={styles.storyHaut}>
        <div className={styles.segments}>
          {Array.from({ length: Math.max(n, 1) }, (_, k) => (
            <i key={k} className={k <= i ? styles.segmentPlein : undefined} data-segment={k <= i ? "plein" : "vide"} />
          ))}
        </div>
        <div className={styles.storyAuteur}>
          <Avatar nom={d.nom} taille={26} />
          <strong>{reseau === "facebook" ? d.nom : d.pseudo}</strong>
          <span>{d.quand}</span>
        </div>
      </div>
      {n > 1 && (
        <>
          <button
            type="button"
            className={`${styles.zone} ${styles.zoneGauche}`}
            aria-label="Image précédente"
            onClick={() => setPosition({ cle, i: Math.max(i - 1, 0) })}
          />
          <button
            type="button"
            className={`${styles.zone} ${styles.zoneDroite}`}
            aria-label="Image suivante"
            onClick={() => setPosition({ cle, i: Math.min(i + 1, n - 1) })}
          />
        </>
      )}
      <div className={styles.storyBas}>
        <span className={styles.storyMessage}>Envoyer un message</span>
        <Glyphe nom="coeur" />
        <Glyphe nom="avion" />
      </div>
    </div>
  );
}

export function EcranInstagram({ d }: { d: DonneesApercu }) {
  return (
    <div className={styles.ecranClair}>
      <div className={styles.entete}>
        <Avatar nom={d.nom} taille={30} />
        <strong>{d.pseudo}</strong>
        <span className={styles.espace} />
        <Glyphe nom="points" taille={18} />
      </div>
      <BandeImages
        images={d.images}
        ratio="4 / 5"
        points="aucun"
        vide={
          <>
            <Icone nom="image" taille={22} />
            <span>Instagram demande au moins une image</span>
          </>
        }
      />
      <div className={styles.actions}>
        <Glyphe nom="coeur" />
        <Glyphe nom="bulle" />
        <Glyphe nom="avion" />
        <span className={styles.milieu}>{d.images.length > 1 && <Points nombre={d.images.length} courant={0} />}</span>
        <Glyphe nom="signet" />
      </div>
      <div className={styles.texte}>
        <LegendeCourte
          legende={d.texte}
          lignes={2}
          caracteres={110}
          plus="… plus"
          prefixe={
            <>
              <strong>{d.pseudo}</strong>{" "}
            </>
          }
          vide="Pas encore de légende"
        />
        <p className={styles.quand}>{d.quand}</p>
      </div>
    </div>
  );
}

export function EcranTiktok({ d }: { d: DonneesApercu }) {
  return (
    <div className={styles.tiktok}>
      <BandeImages images={d.images} ratio="9 / 16" points="dedans" plein vide={<span>Ajoute une image ou une vidéo verticale</span>} />
      <div className={styles.onglets}>
        <span>Suivis</span>
        <strong>Pour toi</strong>
      </div>
      <div className={styles.colonne}>
        <span className={styles.avatarPlus}>
          <Avatar nom={d.nom} taille={38} />
          <i>
            <Glyphe nom="plus" taille={10} />
          </i>
        </span>
        <Glyphe nom="coeur" taille={28} plein />
        <Glyphe nom="bulle" taille={28} plein />
        <Glyphe nom="signet" taille={26} plein />
        <Glyphe nom="partage" taille={26} />
      </div>
      <div className={styles.tiktokBas}>
        <strong>{d.pseudo}</strong>
        <LegendeCourte legende={d.texte} lignes={2} caracteres={70} plus=" plus" vide="Pas encore de description" />
        <p className={styles.musique}>
          <Glyphe nom="note" taille={13} />
          son original - {d.pseudo}
        </p>
      </div>
    </div>
  );
}

function GrilleFacebook({ images }: { images: readonly string[] }) {
  if (images.length === 1) return <Media src={images[0]} className={styles.fbSeule} />;
  const reste = images.length - 3;
  return (
    <div className={styles.fbGrille} data-cellules={Math.min(images.length, 3)}>
      {images.slice(0, 3).map((src, k) => (
        <span key={k} className={styles.fbCellule}>
          <Media src={src} className={styles.image} />
          {k === 2 && reste > 0 && <b className={styles.fbReste}>+{reste}</b>}
        </span>
      ))}
    </div>
  );
}

export function EcranFacebook({ d }: { d: DonneesApercu }) {
  return (
    <div className={styles.ecranClair}>
      <div className={styles.entete}>
        <Avatar nom={d.nom} taille={36} />
        <span className={styles.fbQui}>
          <strong>{d.nom}</strong>
          <small>
            {d.quand} · <Glyphe nom="monde" taille={11} />
          </small>
        </span>
        <span className={styles.espace} />
        <Glyphe nom="points" taille={18} />
      </div>
      <div className={styles.texte}>
        <LegendeCourte legende={d.texte} lignes={4} caracteres={200} plus="… Voir plus" vide="Pas encore de texte" />
      </div>
      {d.images.length > 0 && <GrilleFacebook images={d.images} />}
      <div className={styles.fbActions}>
        <span>
          <Glyphe nom="pouce" taille={18} /> J'aime
        </span>
        <span>
          <Glyphe nom="bulle" taille={18} /> Commenter
        </span>
        <span>
          <Glyphe nom="partage" taille={18} /> Partager
        </span>
      </div>
    </div>
  );
}

export function EcranX({ d }: { d: DonneesApercu }) {
  const { dedans, audela } = partagerTexteX(d.texte);
  const images = d.images.slice(0, 4);
  return (
    <div className={`${styles.ecranClair} ${styles.x}`}>
      <Avatar nom={d.nom} taille={36} />
      <div className={styles.xCorps}>
        <p className={styles.xQui}>
          <strong>{d.nom}</strong>{" "}
          <span>
            @{pseudoX(d.pseudo)} · {d.quand}
          </span>
        </p>
        {d.texte.trim() ? (
          <p className={styles.legende}>
            <TexteTags texte={dedans} />
            {audela && <mark className={styles.tropLong}>{audela}</mark>}
          </p>
        ) : (
          <p className={styles.sansTexte}>Pas encore de texte</p>
        )}
        {images.length > 0 && (
          <div className={styles.xGrille} data-images={images.length}>
            {images.map((src, k) => (
              <Media key={k} src={src} className={styles.image} />
            ))}
          </div>
        )}
        <div className={styles.actions}>
          <Glyphe nom="bulle" taille={17} />
          <Glyphe nom="repost" taille={17} />
          <Glyphe nom="coeur" taille={17} />
          <Glyphe nom="vues" taille={17} />
          <Glyphe nom="signet" taille={17} />
        </div>
      </div>
    </div>
  );
}
