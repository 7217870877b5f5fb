import type { ImgHTMLAttributes } from "react";

const EXTENSION_VIDEO = /\.(mp4|mov|m4v|webm)(?=$|[?#])/i;

export function estVideo(src: string | null | undefined): boolean {
  if (!src) return false;
  return src.startsWith("data:video/") || EXTENSION_VIDEO.test(src);
}

export interface ProprietesMedia extends ImgHTMLAttributes<HTMLImageElement> {
  src?: string;
  lecture?: boolean;
}

/** An image, or for a video source a video: playable with `lecture`, else a silent moving thumbnail. */
export function Media({ src, lecture, alt = "", ...attributs }: ProprietesMedia) {
  if (!estVideo(src)) return <img src={src} alt={alt} {...attributs} />;
  const { className, style, title } = attributs;
  const communs = { src, className, style, title, autoPlay: true, playsInline: true };
  if (lecture) return <video {...communs} controls onClick={(e) => e.stopPropagation()} />;
  return <video {...communs} muted loop preload="metadata" />;
}
